/*
 * Joins the game event bus only when it is not a duplicate, so that one photo counts once.
 */
#include "game/flow/PhotoClickManager.hpp"

#include <limits>

#include "engine/TypeRegistry.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/EventNames.hpp"

namespace kep {

void PhotoClickManager::OnEnable() {
    if (IsDuplicate()) return;
    GameEventManager::AddListener(this);
    _listening = true;
}

void PhotoClickManager::OnDisable() {
    // A duplicate never registered, so it has nothing to remove.
    if (!_listening) return;
    GameEventManager::RemoveListener(this);
    _listening = false;
}

void PhotoClickManager::OnGameEvent(const GameEvent& gameEvent) {
    if (gameEvent.EventName != EventNames::PhotoCaptured) return;
    // Stops at the largest int, since signed overflow is undefined; the count is announced even
    // then.
    if (photosCaptured < std::numeric_limits<int>::max()) ++photosCaptured;
    EventManager::OnEventTriggerByNameAndInt(EventNames::PhotoCaptured, photosCaptured);
}

void PhotoClickManager::Reflect(TypeBuilder<PhotoClickManager>& t) {
    t.Field("photosCaptured", &PhotoClickManager::photosCaptured);
}

}  // namespace kep
