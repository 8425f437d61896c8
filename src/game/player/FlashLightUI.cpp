/*
 * Routes one event name, arriving on three bus channels with different payloads, to the bar and
 * the indicator. The payload type alone decides the effect: two floats set range and charge, one
 * float sets the charge, a bool switches the indicator. Subscriptions last from enabling to
 * disabling, so events sent while disabled are missed and the display keeps its last state until
 * the next one.
 */
#include "game/player/FlashLightUI.hpp"

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/EventNames.hpp"
#include "ui/ProgressBar.hpp"

namespace kep {
namespace {

using RangeListener = void (FlashLightUI::*)(std::string_view, float, float);
using ChargeListener = void (FlashLightUI::*)(std::string_view, float);
using StateListener = void (FlashLightUI::*)(std::string_view, bool);

}  // namespace

// Leaves the bar's range alone, so the value is shown against whatever maximum the two-float form
// set last.
void FlashLightUI::UpdateUI(float currentCharge) {
    if (ProgressBar* bar = sliderBar.Get()) bar->SetValue(currentCharge);
}

void FlashLightUI::UpdateUI(float currentCharge, float maxCharge) {
    ProgressBar* bar = sliderBar.Get();
    if (!bar) return;
    // The limits go in before the value, so that a charge of 450 with a new maximum of 600 is not
    // measured against an older, smaller range.
    bar->SetMinValue(0.0f);
    bar->SetMaxValue(maxCharge);
    bar->SetValue(currentCharge);
}

void FlashLightUI::SwitchState(bool onState) {
    if (SceneObject* indicator = ON_StateIndicator.Get()) indicator->SetActive(onState);
}

void FlashLightUI::GameEvent(std::string_view eventName, float currentCharge, float maxCharge) {
    if (eventName == EventNames::OnFlashLightUpdated) UpdateUI(currentCharge, maxCharge);
}

void FlashLightUI::GameEvent(std::string_view eventName, float currentCharge) {
    if (eventName == EventNames::OnFlashLightUpdated) UpdateUI(currentCharge);
}

// Other events share this channel, so without the name check any bool event would toggle the
// indicator.
void FlashLightUI::GameEvent(std::string_view eventName, bool lightState) {
    if (eventName == EventNames::OnFlashLightUpdated) SwitchState(lightState);
}

void FlashLightUI::OnEnable() {
    // GameEvent is overloaded, so the cast picks the overload whose parameters match the channel.
    EventManager::EventTriggerByNameAndFloat.Subscribe({this, static_cast<ChargeListener>(&FlashLightUI::GameEvent)});
    EventManager::EventTriggerByNameFloatAndFloat.Subscribe(
        {this, static_cast<RangeListener>(&FlashLightUI::GameEvent)});
    EventManager::EventTriggerByNameAndBool.Subscribe({this, static_cast<StateListener>(&FlashLightUI::GameEvent)});
}

// Mirrors OnEnable pair by pair: each channel must be given the same object and the same overload
// that was subscribed. A listener added there needs its counterpart here.
void FlashLightUI::OnDisable() {
    EventManager::EventTriggerByNameAndFloat.Unsubscribe(
        {this, static_cast<ChargeListener>(&FlashLightUI::GameEvent)});
    EventManager::EventTriggerByNameFloatAndFloat.Unsubscribe(
        {this, static_cast<RangeListener>(&FlashLightUI::GameEvent)});
    EventManager::EventTriggerByNameAndBool.Unsubscribe({this, static_cast<StateListener>(&FlashLightUI::GameEvent)});
}

void FlashLightUI::Reflect(TypeBuilder<FlashLightUI>& t) {
    t.Field("sliderBar", &FlashLightUI::sliderBar);
    t.Field("ON_StateIndicator", &FlashLightUI::ON_StateIndicator);
    t.Operation("SwitchState", &FlashLightUI::SwitchState);
}

}  // namespace kep
