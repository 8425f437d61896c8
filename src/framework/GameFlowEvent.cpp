/*
 * Passes game-flow events to the listeners held by one shared broadcaster. The type-and-origin
 * form wraps its arguments in a temporary and hands it on with the origin pointer unchecked, so
 * listeners must test it before use.
 */
#include "framework/GameFlowEvent.hpp"

#include "framework/Broadcaster.hpp"

namespace kep {
namespace {
// Never destroyed: listeners may unregister from static destructors at exit.
Broadcaster<GameFlowEventListener>& Listeners() {
    // The first call creates it, whichever of the functions below that is.
    static auto* listeners = new Broadcaster<GameFlowEventListener>();
    return *listeners;
}
}  // namespace

void GameFlowEvent::Trigger(GameFlowEventType type, Character* origin) {
    GameFlowEventManager::Trigger(GameFlowEvent{type, origin});
}

void GameFlowEventManager::AddListener(GameFlowEventListener* listener) { Listeners().Add(listener); }
void GameFlowEventManager::RemoveListener(GameFlowEventListener* listener) { Listeners().Remove(listener); }
void GameFlowEventManager::Trigger(const GameFlowEvent& event) {
    Listeners().Trigger([&](GameFlowEventListener& l) { l.OnGameFlowEvent(event); });
}
std::size_t GameFlowEventManager::ListenerCount() { return Listeners().Count(); }

}  // namespace kep
