#pragma once
// A charging point for the flashlight: activating it (interact while standing in it) starts
// charging at chargePerSecond; while charging the light is held off and the flashlight ability
// loses its permission. Leaving the zone (someone who meets its conditions) stops charging and
// gives the permission back.
#include "engine/Object.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class CharacterFlashLightAbility;

class BatteryChargeStation : public ButtonActivatedZone {
  public:
    float chargePerSecond = 0.01f;
    // True while charging.
    bool CanCharge = false;

    // One frame of charging; nothing without a flashlight in the scene.
    void ChargeBattery();

    void ActivateZone() override;
    void TriggerExit(SceneObject& object) override;
    void Update() override;

    static void Reflect(TypeBuilder<BatteryChargeStation>& t);

  private:
    // The first flashlight ability in the scene, looked up on first need.
    CharacterFlashLightAbility* FlashLight();

    Ref<CharacterFlashLightAbility> _flashLight;
};

}  // namespace kep
