/*
 * Filters a shared bus channel down to one name and fires a hook on a match, while the component
 * is enabled.
 */
#include "game/core/EventListener.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/core/EventManager.hpp"

namespace kep {

void EventListener::GameEvent(std::string_view name) {
    if (name == eventName) OnEventTriggered.Invoke();
}

void EventListener::OnEnable() { EventManager::EventTriggerByName.Subscribe({this, &EventListener::GameEvent}); }

// Must name the same object and member function as OnEnable, because the channel finds the handler
// by comparing that pair.
void EventListener::OnDisable() { EventManager::EventTriggerByName.Unsubscribe({this, &EventListener::GameEvent}); }

void EventListener::Reflect(TypeBuilder<EventListener>& t) {
    t.Field("eventName", &EventListener::eventName);
    t.Field("OnEventTriggered", &EventListener::OnEventTriggered);
    t.Operation("GameEvent", &EventListener::GameEventByName);
}

}  // namespace kep
