/*
 * Moves four values between three live components and a saved record. Game events drive saving,
 * loading and resetting, and Start loads once on its own. Saving and loading are all or nothing
 * across the components, while a reset treats each one separately.
 */
#include "game/player/PlayerSettingsSaveLoad.hpp"

#include "engine/Log.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Health.hpp"
#include "game/player/CharacterFlashLightAbility.hpp"
#include "game/player/CharacterStamina.hpp"

namespace kep {

PlayerSettingsSaveLoad::PlayerSettingsSaveLoad() : KepSaver("TestObject", ".testObject") {
    _memFolderName = "MMTest/";
    _diskFolderName = "MMTest/";
}

bool PlayerSettingsSaveLoad::AllAssigned() const {
    return flashLightAbility && characterStamina && characterHealth;
}

// AllAssigned is checked before the first write, so out is left untouched when this returns false.
bool PlayerSettingsSaveLoad::BuildRecord(MMSaveLoadPlayerSettings& out) const {
    if (!AllAssigned()) return false;
    out.CurrentBatteryLevel = flashLightAbility->CurrentBatteryCharge();
    out.AllowBatteryUse = flashLightAbility->CanUseLight();
    out.CurrentHealthLevel = characterHealth->CurrentHealth;
    out.CurrentStaminaLevel = characterStamina->Stamina();
    return true;
}

void PlayerSettingsSaveLoad::SavePlayerSettings() {
    MMSaveLoadPlayerSettings record;
    // A record that could not be built is not saved, otherwise its zero defaults would replace the
    // stored values.
    if (BuildRecord(record)) SaveToMemory(record);
}

void PlayerSettingsSaveLoad::LoadPlayerSettings() {
    if (!AllAssigned()) return;
    const std::optional<MMSaveLoadPlayerSettings> record = LoadWithFallback();
    // With no record to restore, the components keep the values they already have.
    if (!record) return;
    flashLightAbility->SetCurrentBatteryCharge(record->CurrentBatteryLevel);
    flashLightAbility->SetCanUseLight(record->AllowBatteryUse);
    characterHealth->SetHealth(record->CurrentHealthLevel);
    characterStamina->SetStamina(record->CurrentStaminaLevel);
}

void PlayerSettingsSaveLoad::SetToDefault() {
    if (CharacterFlashLightAbility* light = flashLightAbility.Get()) {
        light->SetCurrentBatteryCharge(startBatteryPower);
        light->SetCanUseLight(canUselight);
    }
    if (Health* health = characterHealth.Get()) health->SetHealth(startHealth);
    if (CharacterStamina* stamina = characterStamina.Get()) stamina->SetStamina(startStamina);
}

void PlayerSettingsSaveLoad::Start() {
    // The error does not end Start: LoadPlayerSettings makes its own check and returns without
    // changing anything.
    if (!flashLightAbility) Log::Error("No Flash Light Ability Component assigned");
    LoadPlayerSettings();
}

// Names are compared exactly, including case, and an event with another name is ignored. "Reset"
// changes the live components only; the stored record stays as it was until the next save.
void PlayerSettingsSaveLoad::OnGameEvent(const GameEvent& gameEvent) {
    const std::string& name = gameEvent.EventName;
    if (name == "Save")
        SavePlayerSettings();
    else if (name == "Load")
        LoadPlayerSettings();
    else if (name == "Reset")
        SetToDefault();
}

void PlayerSettingsSaveLoad::Reflect(TypeBuilder<PlayerSettingsSaveLoad>& t) {
    t.Field("flashLightAbility", &PlayerSettingsSaveLoad::flashLightAbility);
    t.Field("characterStamina", &PlayerSettingsSaveLoad::characterStamina);
    t.Field("characterHealth", &PlayerSettingsSaveLoad::characterHealth);
    t.Field("startHealth", &PlayerSettingsSaveLoad::startHealth);
    t.Field("startStamina", &PlayerSettingsSaveLoad::startStamina);
    t.Field("startBatteryPower", &PlayerSettingsSaveLoad::startBatteryPower);
    t.Field("canUselight", &PlayerSettingsSaveLoad::canUselight);
    t.Base<SaverBase>();
    t.Operation("SavePlayerSettings", &PlayerSettingsSaveLoad::SavePlayerSettings);
    t.Operation("LoadPlayerSettings", &PlayerSettingsSaveLoad::LoadPlayerSettings);
}

}  // namespace kep
