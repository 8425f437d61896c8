#include "game/facility/GameEventTrigger.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/GameEvent.hpp"

namespace kep {

void GameEventTrigger::Reflect(TypeBuilder<GameEventTrigger>& t) {
    t.Field("EventName", &GameEventTrigger::EventName);
    t.Operation("TriggerEvent", &GameEventTrigger::TriggerEvent);
    t.Operation("TriggerNamed", &GameEventTrigger::TriggerNamed);
}

void GameEventTrigger::TriggerEvent() {
    if (!EventName.empty()) GameEvent::Trigger(EventName);
}

void GameEventTrigger::TriggerNamed(const std::string& eventName) {
    if (!eventName.empty()) GameEvent::Trigger(eventName);
}

}  // namespace kep
