/*
 * Raises a configured event name through the bus, either on request or from a start-up routine
 * that ends in the same call.
 */
#include "game/core/EventController.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/core/EventManager.hpp"

namespace kep {

void EventController::TriggerEvent() { EventManager::OnEventTriggerByName(eventID); }

void EventController::Start() {
    if (!runOnStart) return;
    // No delay means at start itself; a negative delay is read as none.
    if (runDelayOnStart <= 0.0f) TriggerEvent();
    else StartRoutine(TriggerAfterDelay(runDelayOnStart));
}

// Suspends for the delay, then reads eventID, so a name changed during the wait is the one raised.
Routine EventController::TriggerAfterDelay(float seconds) {
    co_await Wait(seconds);
    TriggerEvent();
}

void EventController::Reflect(TypeBuilder<EventController>& t) {
    t.Field("runOnStart", &EventController::runOnStart);
    t.Field("runDelayOnStart", &EventController::runDelayOnStart);
    t.Field("eventID", &EventController::eventID);
    t.Operation("TriggerEvent", &EventController::TriggerEvent);
}

}  // namespace kep
