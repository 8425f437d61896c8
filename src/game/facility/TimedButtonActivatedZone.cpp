/*
 * Puts a countdown between the first press and the activation of a zone. A press while locked only
 * sets isActivating; Update then lowers currentDuration frame by frame, mirrors it on the slider
 * and sets unlocked once it reaches zero. A later press passes through TriggerButtonAction again,
 * finds unlocked set and runs ActivateZone.
 */
#include "game/facility/TimedButtonActivatedZone.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "ui/Slider.hpp"

namespace kep {

void TimedButtonActivatedZone::Reflect(TypeBuilder<TimedButtonActivatedZone>& t) {
    t.Base<ButtonActivatedZone>();
    t.Field("duration", &TimedButtonActivatedZone::duration);
    t.Field("_sliderUI", &TimedButtonActivatedZone::_sliderUI);
    t.Field("unlocked", &TimedButtonActivatedZone::unlocked);
    t.Operation("AllowActivation", &TimedButtonActivatedZone::AllowActivation);
}

void TimedButtonActivatedZone::Initialization() {
    ButtonActivatedZone::Initialization();
    if (Slider* slider = _sliderUI.Get()) {
        slider->SetMinValue(0.0f);
        // The range is taken from duration once, so the slider's value can be the seconds left
        // without scaling.
        slider->SetMaxValue(duration);
    }
    currentDuration = duration;
}

void TimedButtonActivatedZone::ShowSlider(bool shown) {
    if (Slider* slider = _sliderUI.Get()) slider->GetObject().SetActive(shown);
}

void TimedButtonActivatedZone::TriggerButtonAction() {
    if (!CheckNumberOfUses()) {
        PromptError();
        return;
    }
    if (!_collidingObject) {
        currentDuration = duration;
        if (Slider* slider = _sliderUI.Get()) slider->SetValue(currentDuration);
        return;
    }
    if (!unlocked) {
        // Pressing again during the countdown neither restarts nor shortens it, as currentDuration
        // is left alone here.
        isActivating = true;
        return;
    }
    ActivateZone();
    isActivating = false;
}

void TimedButtonActivatedZone::Update() {
    // The countdown goes on after the player has left: it only needs someone to have started it.
    if (!_collidingObject || !isActivating || unlocked) return;
    currentDuration -= GetRuntime().GetTime().deltaTime;
    ShowSlider(true);
    if (Slider* slider = _sliderUI.Get()) slider->SetValue(currentDuration);
    // With duration 2 and frames of 0.5 s, the fourth counted frame reaches 0 and unlocks.
    if (currentDuration <= 0.0f) {
        ShowSlider(false);
        unlocked = true;
    }
}

}  // namespace kep
