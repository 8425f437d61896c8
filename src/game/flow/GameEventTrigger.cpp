/*
 * Exposes Raise as a named operation, so actions set up in scene data can send the event held in
 * eventName.
 */
#include "game/flow/GameEventTrigger.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/GameEvent.hpp"

namespace kep {

void GameEventTrigger::Reflect(TypeBuilder<GameEventTrigger>& t) {
    t.Field("eventName", &GameEventTrigger::eventName);
    t.Operation("Raise", &GameEventTrigger::Raise);
}

void GameEventTrigger::Raise() {
    if (!eventName.empty()) GameEvent::Trigger(eventName);
}

}  // namespace kep
