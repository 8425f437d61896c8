/*
 * Broadcasts named events through one broadcaster that the static functions share. The overloads
 * taking a name build a temporary record and pass it to the record overload, so a listener must
 * copy anything it wants to keep after its handler returns.
 */
#include "framework/GameEvent.hpp"

#include "framework/Broadcaster.hpp"

namespace kep {
namespace {
// Never destroyed: listeners may unregister from static destructors at exit.
Broadcaster<GameEventListener>& Listeners() {
    // Built on first use, so a listener registering from a static constructor finds it ready.
    static auto* listeners = new Broadcaster<GameEventListener>();
    return *listeners;
}
}  // namespace

void GameEvent::Trigger(std::string_view name) { GameEventManager::Trigger(name); }

void GameEventManager::AddListener(GameEventListener* listener) { Listeners().Add(listener); }
void GameEventManager::RemoveListener(GameEventListener* listener) { Listeners().Remove(listener); }
void GameEventManager::Trigger(const GameEvent& gameEvent) {
    Listeners().Trigger([&](GameEventListener& l) { l.OnGameEvent(gameEvent); });
}
void GameEventManager::Trigger(std::string_view name) { Trigger(GameEvent{std::string(name)}); }
std::size_t GameEventManager::ListenerCount() { return Listeners().Count(); }

}  // namespace kep
