// The player-settings saver: its defaults, save and load of all four values through the components'
// own setters, "Reset" to the start values, and nothing done without its components.
#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "framework/character/Health.hpp"
#include "game/persistence/PersistenceFixture.hpp"
#include "game/player/CharacterFlashLightAbility.hpp"
#include "game/player/CharacterStamina.hpp"
#include "game/player/PlayerSettingsSaveLoad.hpp"

namespace kep {
namespace {

// Saves, loads and resets a player's battery charge, light permission, health and stamina through
// broadcast events. The constructor builds the player and hands its components to the saver; a
// test then sets values with Set(), triggers "Save", "Load" or "Reset", and reads the components
// back. Saved, overwritten and start values differ from each other, so each result shows where it
// came from.
class PlayerSettingsTest : public testing::PersistenceFixture {
  protected:
    PlayerSettingsTest() {
        SceneObject& player = rt.CreateObject("Player");
        health = &player.AddComponent<Health>();
        stamina = &player.AddComponent<CharacterStamina>();
        // The limits go above the values used below, up to 4 for stamina and 30 for charge, so a
        // setter that clamps doesn't alter them.
        stamina->maxStamina = 10.0f;
        light = &player.AddComponent<CharacterFlashLightAbility>();
        light->maxBatteryCharge = 50.0f;
        saver = &player.AddComponent<PlayerSettingsSaveLoad>();
        // Assigned before the first frame, because a saver that starts without a flashlight logs
        // an error.
        saver->flashLightAbility = light;
        saver->characterStamina = stamina;
        saver->characterHealth = health;
        saver->startHealth = 9.0f;
        saver->startStamina = 4.0f;
        saver->startBatteryPower = 25.0f;
        rt.Tick(0.02f);
    }
    void Set(float charge, bool canUse, float hp, float st) {
        light->SetCurrentBatteryCharge(charge);
        light->SetCanUseLight(canUse);
        health->SetHealth(hp);
        stamina->SetStamina(st);
    }

    Health* health = nullptr;
    CharacterStamina* stamina = nullptr;
    CharacterFlashLightAbility* light = nullptr;
    PlayerSettingsSaveLoad* saver = nullptr;
};

TEST_F(PlayerSettingsTest, AFreshSaverKeepsItsFileInMMTestForBothTiers) {
    // Stands outside the runtime, so its fields show the defaults untouched by the fixture.
    PlayerSettingsSaveLoad fresh;
    EXPECT_EQ(fresh.SaveFileName(), "TestObject.testObject");
    EXPECT_EQ(fresh._memFolderName, "MMTest/");
    EXPECT_EQ(fresh._diskFolderName, "MMTest/");
    EXPECT_EQ(fresh.SaveLoadMethod, SaveLoadMethods::Binary);

    Set(30.0f, true, 6.0f, 2.5f);
    GameEventManager::Trigger("Save");
    EXPECT_TRUE(Exists("MMTest", "TestObject.testObject"));
    // Both tiers share the MMTest folder, so a save must not leave a copy under Memory.
    EXPECT_FALSE(Exists("Memory", "TestObject.testObject"));
}

TEST_F(PlayerSettingsTest, LoadBringsBackWhatWasSavedAndResetTheStartValues) {
    Set(30.0f, true, 6.0f, 2.5f);
    GameEventManager::Trigger("Save");
    // Overwrites all four values, the flag included, so that a load that skipped one would show.
    Set(1.0f, false, 1.0f, 0.5f);
    GameEventManager::Trigger("Load");
    EXPECT_FLOAT_EQ(light->CurrentBatteryCharge(), 30.0f);
    EXPECT_TRUE(light->CanUseLight());
    EXPECT_FLOAT_EQ(health->CurrentHealth, 6.0f);
    EXPECT_FLOAT_EQ(stamina->Stamina(), 2.5f);

    GameEventManager::Trigger("Reset");
    EXPECT_FLOAT_EQ(light->CurrentBatteryCharge(), 25.0f);
    // The load had just made this true, so false here comes from the reset.
    EXPECT_FALSE(light->CanUseLight());
    EXPECT_FLOAT_EQ(health->CurrentHealth, 9.0f);
    EXPECT_FLOAT_EQ(stamina->Stamina(), 4.0f);
}

TEST_F(PlayerSettingsTest, WithoutAllThreeComponentsNothingIsSavedOrLoadedButResetSetsWhatThereIs) {
    Set(30.0f, true, 6.0f, 2.5f);
    GameEventManager::Trigger("Save");
    // Taken away after a complete save: a file to load exists, so only the missing reference can
    // stop the load.
    saver->characterHealth = Ref<Health>();
    Set(1.0f, false, 1.0f, 0.5f);
    GameEventManager::Trigger("Load");
    EXPECT_FLOAT_EQ(light->CurrentBatteryCharge(), 1.0f) << "load does nothing without health";

    GameEventManager::Trigger("Reset");
    EXPECT_FLOAT_EQ(light->CurrentBatteryCharge(), 25.0f);
    // Keeps the 1 set above instead of the start value 9, while the battery did go to 25.
    EXPECT_FLOAT_EQ(health->CurrentHealth, 1.0f) << "the unassigned one is skipped";
}

TEST_F(PlayerSettingsTest, StartingWithoutAFlashlightIsReported) {
    LogCapture capture;
    auto& lone = rt.CreateObject("Lone").AddComponent<PlayerSettingsSaveLoad>();
    // The report comes with the new saver's first frame. The fixture's own saver has already
    // started, before the capture existed, so the error belongs to this one.
    rt.Tick(0.02f);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "No Flash Light Ability Component assigned"));
    (void)lone;
}

}  // namespace
}  // namespace kep
