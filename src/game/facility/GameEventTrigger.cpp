/*
 * Links designer hooks to named game events in both directions. A trigger raises the event named
 * in its field or passed to it; a reaction, listening while enabled, compares each event's name
 * with its own and runs its hook on an exact match.
 */
#include "game/facility/GameEventTrigger.hpp"

#include "engine/TypeRegistry.hpp"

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

void GameEventReaction::Reflect(TypeBuilder<GameEventReaction>& t) {
    t.Field("EventName", &GameEventReaction::EventName);
    t.Field("Reaction", &GameEventReaction::Reaction);
}

void GameEventReaction::OnEnable() {
    GameEventManager::AddListener(this);
}

void GameEventReaction::OnDisable() {
    GameEventManager::RemoveListener(this);
}

void GameEventReaction::OnGameEvent(const GameEvent& gameEvent) {
    // A reaction whose name is left empty stays silent, whatever event is raised.
    if (!EventName.empty() && gameEvent.EventName == EventName) Reaction.Invoke();
}

}  // namespace kep
