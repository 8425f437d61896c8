/*
 * Keeps the flashlight's charge and its on/off state and tells the event bus about both. Charge
 * changes go through SetCurrentBatteryCharge and switches through SetLight, so listeners hear of
 * each one. HandleInput toggles the light, Update drains the battery while the light object is
 * active, and ChargeFlashlight and RefillFlashlight add to the charge.
 */
#include "game/player/CharacterFlashLightAbility.hpp"

#include <algorithm>

#include "engine/AudioMixer.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/InputManager.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/EventNames.hpp"

namespace kep {

// Stores the value as given, without a range check; the two refill methods apply the maximum
// before they call this.
void CharacterFlashLightAbility::SetCurrentBatteryCharge(float value) {
    currentBatteryCharge = value;
    EventManager::OnEventTriggerByNameAndFloat(EventNames::OnFlashLightUpdated, currentBatteryCharge);
}

// With the current charge, not 0: a bar told 0 would show a full battery as empty.
void CharacterFlashLightAbility::AnnounceRange() const {
    EventManager::OnEventTriggerByNameFloatAndFloat(EventNames::OnFlashLightUpdated, currentBatteryCharge,
                                                    maxBatteryCharge);
}

void CharacterFlashLightAbility::SetLight(bool on) {
    // A click on every switch, not on the switch-off at start-up.
    if (on != lightState && !clickSound.empty())
        AudioMixer::Of(GetRuntime()).PlayOnce(clickSound, GetTransform().Position().xy(), false);
    // The state changes and the event goes out even when no light object is set or the state was
    // already the same; only the click depends on a real change.
    lightState = on;
    if (SceneObject* light = flashLight.Get()) light->SetActive(on);
    EventManager::OnEventTriggerByNameAndBool(EventNames::OnFlashLightUpdated, on);
}

void CharacterFlashLightAbility::ToggleFlashLight() { SetLight(!lightState); }
void CharacterFlashLightAbility::TurnOnFlashLight() { SetLight(true); }
void CharacterFlashLightAbility::TurnOffFlashLight() { SetLight(false); }

void CharacterFlashLightAbility::ChargeFlashlight(float amount) {
    // The amount is a rate: 0.01 a second over a frame of 0.02 seconds adds 0.0002.
    SetCurrentBatteryCharge(
        std::min(currentBatteryCharge + GetRuntime().GetTime().deltaTime * amount, maxBatteryCharge));
}

void CharacterFlashLightAbility::RefillFlashlight(float amount) {
    // Here the amount is added whole, whatever the frame time: 0.8 plus 0.5 with a maximum of 1
    // gives 1.
    SetCurrentBatteryCharge(std::min(currentBatteryCharge + amount, maxBatteryCharge));
}

void CharacterFlashLightAbility::Initialization() {
    // The starting charge must be stored before AnnounceRange, which sends the current value along
    // with the maximum.
    SetCurrentBatteryCharge(batteryChargeDuration);
    AnnounceRange();
    TurnOffFlashLight();
}

void CharacterFlashLightAbility::OnAbilityEnable() {
    AnnounceRange();
}

// The flashlight answers Crouch whatever the ability's permission: the permission is what a
// charging station takes away, and the light is forced off there anyway.
void CharacterFlashLightAbility::HandleInput() {
    if (_inputManager && _inputManager->CrouchButton.IsDown() && _canUseLight) ToggleFlashLight();
}

void CharacterFlashLightAbility::Update() {
    const SceneObject* light = flashLight.Get();
    // Draining follows the light object and not lightState, so a light under an inactive parent
    // uses no charge.
    if (!isBatteryOperated || !light || !light->ActiveInHierarchy()) return;
    if (currentBatteryCharge > kCutOffCharge) {
        // At the default rate of 0.1 a second, a charge of 1.0 comes down to the 0.2 cut-off in
        // about 8 seconds.
        SetCurrentBatteryCharge(currentBatteryCharge - consumptionRate * GetRuntime().GetTime().deltaTime);
    } else {
        // What is left below the cut-off is dropped. SetLight does not look at the charge, so a
        // light switched on with a flat battery is put out here by the next Update.
        SetCurrentBatteryCharge(0.0f);
        TurnOffFlashLight();
    }
}

void CharacterFlashLightAbility::Reflect(TypeBuilder<CharacterFlashLightAbility>& t) {
    t.Base<CharacterAbility>();
    t.Field("isBatteryOperated", &CharacterFlashLightAbility::isBatteryOperated);
    t.Field("batteryChargeDuration", &CharacterFlashLightAbility::batteryChargeDuration);
    t.Field("maxBatteryCharge", &CharacterFlashLightAbility::maxBatteryCharge);
    t.Field("flashLight", &CharacterFlashLightAbility::flashLight);
    t.Field("consumptionRate", &CharacterFlashLightAbility::consumptionRate);
    t.Field("clickSound", &CharacterFlashLightAbility::clickSound);
    t.Operation("ToggleFlashLight", &CharacterFlashLightAbility::ToggleFlashLight);
    t.Operation("TurnOnFlashLight", &CharacterFlashLightAbility::TurnOnFlashLight);
    t.Operation("TurnOffFlashLight", &CharacterFlashLightAbility::TurnOffFlashLight);
    t.Operation("AccessFlashlight", &CharacterFlashLightAbility::AccessFlashlight);
    t.Operation("RefillFlashlight", &CharacterFlashLightAbility::RefillFlashlight);
}

}  // namespace kep
