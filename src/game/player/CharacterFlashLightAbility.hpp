#pragma once
// The player's flashlight. Crouch toggles it once the player owns it (CanUseLight, given by the
// flashlight pick-up or the player settings). While the light object is active and the light is
// battery operated, the charge drains at consumptionRate a second; at kCutOffCharge or below the
// light goes out and the charge drops to 0. Batteries and charging stations refill it, never above
// maxBatteryCharge.
//
// Every change is announced as "OnFlashLightUpdated" on the event bus: the charge (one float) on
// every write, the charge and the maximum (two floats) at start-up and on enabling, and the light's
// state (bool) on every switch.
#include <string>

#include "engine/Object.hpp"
#include "framework/character/CharacterAbility.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class CharacterFlashLightAbility : public CharacterAbility {
  public:
    // At or below this the light cannot stay on.
    static constexpr float kCutOffCharge = 0.2f;

    bool isBatteryOperated = false;
    float batteryChargeDuration = 0.0f;
    float maxBatteryCharge = 0.0f;
    Ref<SceneObject> flashLight;
    float consumptionRate = 0.1f;
    // Heard on every switch (a clip of the SoundBank; empty: silent).
    std::string clickSound = "flashlight_click";

    [[nodiscard]] float CurrentBatteryCharge() const { return currentBatteryCharge; }
    // Stores the value and announces it.
    void SetCurrentBatteryCharge(float value);
    [[nodiscard]] bool CanUseLight() const { return _canUseLight; }
    void SetCanUseLight(bool value) { _canUseLight = value; }
    [[nodiscard]] bool LightState() const { return lightState; }

    void ToggleFlashLight();
    void TurnOnFlashLight();
    void TurnOffFlashLight();
    // The player now owns the flashlight.
    void AccessFlashlight() { SetCanUseLight(true); }
    // One frame of charging at `amount` a second.
    void ChargeFlashlight(float amount);
    // A one-shot refill.
    void RefillFlashlight(float amount);

    void Initialization() override;
    void HandleInput() override;
    void Update() override;

    static void Reflect(TypeBuilder<CharacterFlashLightAbility>& t);

  protected:
    void OnAbilityEnable() override;

  private:
    void SetLight(bool on);
    void AnnounceRange() const;

    float currentBatteryCharge = 0.0f;
    bool lightState = false;
    bool _canUseLight = false;
};

}  // namespace kep
