/*
 * Turns two separate game events into one usable switch, and the use of that switch into a further
 * event that powers the level. OnGameEvent records each half in its own flag and calls Interact
 * when the other half is already there; a press then leads through TurnPowerGridON to the
 * broadcast. GridPowerReceiver sits at the far end and knows the switch by the event name alone.
 * Both classes listen only between OnEnable and OnDisable.
 */
#include "game/facility/PowerGridActivationZone.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/managers/FeedbackPlayer.hpp"

namespace kep {

void PowerGridActivationZone::Reflect(TypeBuilder<PowerGridActivationZone>& t) {
    t.Base<ButtonActivatedZone>();
    t.Field("fusesCollected", &PowerGridActivationZone::fusesCollected);
    t.Field("fuelFilled", &PowerGridActivationZone::fuelFilled);
    t.Field("OnGridInteractable", &PowerGridActivationZone::OnGridInteractable);
    t.Field("OnGridPowered", &PowerGridActivationZone::OnGridPowered);
    t.Field("InteractableFeedback", &PowerGridActivationZone::InteractableFeedback);
    t.Field("PoweredFeedback", &PowerGridActivationZone::PoweredFeedback);
    t.Operation("Interact", &PowerGridActivationZone::Interact);
    t.Operation("TurnPowerGridON", &PowerGridActivationZone::TurnPowerGridON);
}

void PowerGridActivationZone::Initialization() {
    ButtonActivatedZone::Initialization();
    if (FeedbackPlayer* feedback = InteractableFeedback.Get()) feedback->Initialization(&GetObject());
    if (FeedbackPlayer* feedback = PoweredFeedback.Get()) feedback->Initialization(&GetObject());
}

void PowerGridActivationZone::OnEnable() {
    ButtonActivatedZone::OnEnable();
    GameEventManager::AddListener(this);
}

// Undoes OnEnable in reverse order. Events sent while the zone is disabled do not reach it and set
// no flag.
void PowerGridActivationZone::OnDisable() {
    GameEventManager::RemoveListener(this);
    ButtonActivatedZone::OnDisable();
}

void PowerGridActivationZone::OnGameEvent(const GameEvent& gameEvent) {
    if (gameEvent.EventName == "FusesCollected") {
        fusesCollected = true;
        // With "FusesCollected" first, fuelFilled is still false and nothing more happens;
        // "FuelFilled" then finds fusesCollected set and calls Interact. An event repeated after
        // both flags are set runs Interact again.
        if (fuelFilled) Interact();
    } else if (gameEvent.EventName == "FuelFilled") {
        fuelFilled = true;
        if (fusesCollected) Interact();
    }
}

void PowerGridActivationZone::Interact() {
    MakeActivable();
    OnGridInteractable.Invoke();
    if (FeedbackPlayer* feedback = InteractableFeedback.Get()) feedback->PlayFeedbacks(GetTransform().Position());
}

void PowerGridActivationZone::TriggerButtonAction() {
    if (!CheckNumberOfUses()) {
        PromptError();
        return;
    }
    // Interact is also a registered operation and sets neither flag, so being activable does not
    // prove that both halves are in. Such a press is ignored without an error prompt.
    if (!fuelFilled || !fusesCollected) return;
    TurnPowerGridON();
    DisableZone();
}

// As a registered operation this can also run without a press; it then skips the flag checks and
// leaves the zone enabled, since DisableZone belongs to the press.
void PowerGridActivationZone::TurnPowerGridON() {
    GameEvent::Trigger("TurnPowerGridON");
    OnGridPowered.Invoke();
    if (FeedbackPlayer* feedback = PoweredFeedback.Get()) feedback->PlayFeedbacks(GetTransform().Position());
}

void GridPowerReceiver::Reflect(TypeBuilder<GridPowerReceiver>& t) {
    t.Field("OnPowerGridEnabled", &GridPowerReceiver::OnPowerGridEnabled);
    t.Operation("OnGridPowerReceived", &GridPowerReceiver::OnGridPowerReceived);
}

void GridPowerReceiver::OnEnable() {
    GameEventManager::AddListener(this);
}

void GridPowerReceiver::OnDisable() {
    GameEventManager::RemoveListener(this);
}

void GridPowerReceiver::OnGameEvent(const GameEvent& gameEvent) {
    // Runs again for each announcement, including the one PowerGridManager repeats on load, so
    // what hangs on OnPowerGridEnabled must bear being run twice.
    if (gameEvent.EventName == "TurnPowerGridON") OnGridPowerReceived();
}

}  // namespace kep
