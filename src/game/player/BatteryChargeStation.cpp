/*
 * Charges the scene's flashlight frame by frame. ActivateZone raises CanCharge, Update calls
 * ChargeBattery while it is set, and TriggerExit clears it.
 */
#include "game/player/BatteryChargeStation.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/player/CharacterFlashLightAbility.hpp"

namespace kep {

CharacterFlashLightAbility* BatteryChargeStation::FlashLight() {
    // An empty reference is looked up again on the next call, so a flashlight that appears later
    // is still found.
    if (!_flashLight) _flashLight = GetRuntime().FindObjectOfType<CharacterFlashLightAbility>();
    return _flashLight.Get();
}

void BatteryChargeStation::ChargeBattery() {
    CharacterFlashLightAbility* light = FlashLight();
    if (!light) return;
    light->PermitAbility(false);
    // Repeated on every charging frame, because Crouch ignores the permission and could have
    // switched the light on again.
    light->TurnOffFlashLight();
    light->ChargeFlashlight(chargePerSecond);
}

void BatteryChargeStation::ActivateZone() {
    ButtonActivatedZone::ActivateZone();
    CanCharge = true;
}

void BatteryChargeStation::TriggerExit(SceneObject& object) {
    ButtonActivatedZone::TriggerExit(object);
    // Another object leaving the zone must not stop the charging.
    if (!CheckConditions(object)) return;
    CanCharge = false;
    if (CharacterFlashLightAbility* light = FlashLight()) light->PermitAbility(true);
}

void BatteryChargeStation::Update() {
    if (CanCharge) ChargeBattery();
}

void BatteryChargeStation::Reflect(TypeBuilder<BatteryChargeStation>& t) {
    t.Base<ButtonActivatedZone>();
    t.Field("chargePerSecond", &BatteryChargeStation::chargePerSecond);
    t.Operation("ChargeBattery", &BatteryChargeStation::ChargeBattery);
}

}  // namespace kep
