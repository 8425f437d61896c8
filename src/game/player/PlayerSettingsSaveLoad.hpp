#pragma once
// Saves the player's flashlight charge and ownership, health and stamina (MMSaveLoadPlayerSettings)
// on "Save", restores them on "Load" (and once at start), and puts the start values back on
// "Reset". Loading and saving need all three components; a reset sets those that are assigned.
//
// A fresh saver keeps its file in "MMTest/" for both tiers, which the save points, quitting and new
// games never touch: a player placed with those folders carries its condition across runs. The
// shipped player uses "Memory/" and "Disk/", so a continue brings back the condition of the last
// save point.
#include "engine/Object.hpp"
#include "game/persistence/SaverBase.hpp"
#include "game/player/MMSaveLoadPlayerSettings.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class CharacterFlashLightAbility;
class CharacterStamina;
class Health;

class PlayerSettingsSaveLoad : public KepSaver<MMSaveLoadPlayerSettings> {
  public:
    Ref<CharacterFlashLightAbility> flashLightAbility;
    Ref<CharacterStamina> characterStamina;
    Ref<Health> characterHealth;
    float startHealth = 0.0f;
    float startStamina = 0.0f;
    float startBatteryPower = 0.0f;
    bool canUselight = false;

    PlayerSettingsSaveLoad();

    // Nothing without all three components.
    [[nodiscard]] bool BuildRecord(MMSaveLoadPlayerSettings& out) const;
    void SavePlayerSettings();
    void LoadPlayerSettings();
    void SetToDefault() override;

    void Start() override;
    void OnGameEvent(const GameEvent& gameEvent) override;

    static void Reflect(TypeBuilder<PlayerSettingsSaveLoad>& t);

  private:
    [[nodiscard]] bool AllAssigned() const;
};

}  // namespace kep
