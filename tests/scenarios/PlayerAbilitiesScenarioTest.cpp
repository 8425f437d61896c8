// Stamina, the flashlight and the player's settings in the shipped game, played through the input
// source only: running until exhausted and recovering, the flashlight picked up in Level2 and drained
// to its cut-off, a battery from the dark storeroom refilling it, the charging station, and the
// player's condition kept at a save point across quit and continue, and reset by a new game.
#include <gtest/gtest.h>

#include <string>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterRun.hpp"
#include "framework/character/Health.hpp"
#include "game/player/BatteryChargeStation.hpp"
#include "game/player/CharacterFlashLightAbility.hpp"
#include "game/player/CharacterStamina.hpp"
#include "inventory/Inventory.hpp"
#include "render/FrameRenderer.hpp"
#include "render/SdlPainter.hpp"
#include "render/SoftwareTarget.hpp"
#include "ui/Button.hpp"
#include "ui/ProgressBar.hpp"
#include "ShippedGameFixture.hpp"

namespace kep {
namespace {

class PlayerAbilitiesScenario : public ShippedGameFixture {
  protected:
    PlayerAbilitiesScenario() : ShippedGameFixture("kep-abilities-scenario") {}

    void RunUntilIn(const std::string& scene) {
        for (int i = 0; i < 600 && rt->Scenes().ActiveSceneName() != scene; ++i) Run(1);
        ASSERT_EQ(rt->Scenes().ActiveSceneName(), scene);
        Run(40);  // the intro fade
    }
    void StartWith(const char* button, const std::string& level) {
        SceneObject* object = rt->Find(std::string("Menu/") + button);
        ASSERT_NE(object, nullptr) << button;
        ASSERT_TRUE(object->GetComponent<Button>()->Press());
        RunUntilIn(level);
    }
    // From Level1's start, along the north side to its exit and through it.
    void OnToLevel2() {
        WalkTo(-5.0f, 2.0f, false);
        WalkTo(6.0f, 2.0f);
        Press("Interact");
        RunUntilIn("Level2");
    }
    // From Level2's entry onto the flashlight, west of the crate.
    void PickUpTheFlashlight() { WalkTo(-3.0f, 0.0f, false); }
    // Through the gap in the south wall into the storeroom, facing south.
    void IntoTheStoreroom() { WalkTo(-0.5f, -6.3f); }
    void FetchTheStoreroomBattery() { WalkTo(5.5f, -6.3f); }
    // Red + green + blue of what the game draws at a world point now.
    int Brightness(Vec2 world) {
        SoftwareTarget target(640, 360);
        SdlPainter painter(target.Renderer());
        FrameRenderer frame(painter);
        frame.Render(*rt);
        const Vec2 at = frame.LastView().WorldToScreen(world);
        const auto p = target.At(static_cast<int>(at.x), static_cast<int>(at.y));
        return p.r + p.g + p.b;
    }

    SceneObject& Player() { return *rt->FindWithTag("Player"); }
    CharacterStamina& Stamina() { return *Player().GetComponent<CharacterStamina>(); }
    CharacterRun& RunAbility() { return *Player().GetComponent<CharacterRun>(); }
    CharacterFlashLightAbility& Light() { return *Player().GetComponent<CharacterFlashLightAbility>(); }
    Inventory& Main() { return *Inventory::Find(*rt, "MainInventory", "Player1"); }
    float Bar(const char* path) { return rt->Find(path)->GetComponent<ProgressBar>()->Value(); }
    bool IndicatorOn() {
        SceneObject* lamp = Light().flashLight.Get();
        return lamp && lamp->ActiveSelf();
    }
};

TEST_F(PlayerAbilitiesScenario, RunningUntilExhaustedThenNoRunningUntilRecoveredAboveTheThreshold) {
    StartWith("NewGameButton", "Level1");
    const float full = Stamina().Stamina();
    ASSERT_GT(full, 1.0f);

    // Back and forth along the bottom of the room with Run held.
    rt->Input().SetButton("Run", true);
    float direction = 1.0f;
    for (int i = 0; i < 800 && Stamina().Stamina() > 0.0f; ++i) {
        if (PlayerAt().x > 5.0f) direction = -1.0f;
        if (PlayerAt().x < -5.0f) direction = 1.0f;
        rt->Input().SetAxis("Horizontal", direction);
        Run(1);
    }
    ASSERT_LE(Stamina().Stamina(), 0.0f);
    Run(2);
    EXPECT_FLOAT_EQ(Stamina().Stamina(), 0.0f) << "held at 0";
    EXPECT_FALSE(RunAbility().AbilityPermitted);
    EXPECT_NE(Player().GetComponent<Character>()->MovementState.CurrentState(), MovementStates::Running);
    EXPECT_FLOAT_EQ(Bar("HUD/StaminaPanel/StaminaBar"), 0.0f) << "the HUD bar is bound";
    Run(20);
    EXPECT_FLOAT_EQ(Stamina().Stamina(), 0.0f) << "run still held: no recovery";

    // Let go, keep walking: stamina comes back, running does not until above 0.3.
    rt->Input().SetButton("Run", false);
    Run(1);
    EXPECT_GT(Stamina().Stamina(), 0.0f);
    while (Stamina().Stamina() <= CharacterStamina::kRunThreshold) {
        ASSERT_FALSE(RunAbility().AbilityPermitted) << "at " << Stamina().Stamina();
        Run(1);
    }
    EXPECT_TRUE(RunAbility().AbilityPermitted);
    Run(600);
    EXPECT_FLOAT_EQ(Stamina().Stamina(), full) << "back to the maximum and not beyond";
    EXPECT_FLOAT_EQ(Bar("HUD/StaminaPanel/StaminaBar"), full);
}

TEST_F(PlayerAbilitiesScenario, TheFlashlightDrainsToItsCutOffABatteryRefillsItAndTheStationCharges) {
    StartWith("NewGameButton", "Level1");
    Press("Crouch");
    EXPECT_FALSE(IndicatorOn()) << "no flashlight yet";
    OnToLevel2();
    PickUpTheFlashlight();
    ASSERT_TRUE(Light().CanUseLight()) << PlayerAt().x << "," << PlayerAt().y << " " << Main().QuantityOf("Flashlight");
    EXPECT_EQ(Main().QuantityOf("Flashlight"), 1);

    const float start = Light().CurrentBatteryCharge();
    EXPECT_FLOAT_EQ(Bar("HUD/FlashlightPanel/BatteryBar"), start);
    Press("Crouch");
    ASSERT_TRUE(Light().LightState());
    EXPECT_TRUE(rt->Find("HUD/LightIndicator/On") != nullptr) << "the HUD's light indicator";

    IntoTheStoreroom();
    const int lit = Brightness({-0.5f, -7.8f});
    const int unlit = Brightness({2.5f, -6.3f});
    EXPECT_GT(lit, 3 * unlit) << "the storeroom is dark but where the light falls: " << lit << " vs " << unlit;
    FetchTheStoreroomBattery();
    ASSERT_GE(Main().QuantityOf("Battery"), 1);
    EXPECT_LT(Bar("HUD/FlashlightPanel/BatteryBar"), start) << "the battery bar falls";

    // Stand and let it run down to the cut-off.
    for (int i = 0; i < 3000 && Light().LightState(); ++i) Run(1);
    EXPECT_FALSE(Light().LightState());
    EXPECT_FLOAT_EQ(Light().CurrentBatteryCharge(), 0.0f);
    EXPECT_EQ(rt->Find("HUD/LightIndicator/On"), nullptr);

    // A battery from the inventory screen: select its slot and use it.
    const int batteries = Main().QuantityOf("Battery");
    Press("Inventory");
    for (int slot = 0; slot < Main().InventoryContains("Battery").front(); ++slot) {
        rt->Input().SetAxis("Horizontal", 1);
        Run(2);
        rt->Input().SetAxis("Horizontal", 0);
        Run(4);
    }
    Press("Interact");
    Press("Pause");
    EXPECT_EQ(Main().QuantityOf("Battery"), batteries - 1);
    EXPECT_FLOAT_EQ(Light().CurrentBatteryCharge(), 20.0f);
    EXPECT_FLOAT_EQ(Bar("HUD/FlashlightPanel/BatteryBar"), 20.0f);

    // The charging station: on with E, the light held off, charge rising; off again on leaving.
    WalkTo(-4.0f, -6.3f);
    Press("Crouch");
    ASSERT_TRUE(Light().LightState());
    Press("Interact");
    auto* station = rt->Find("Storeroom/ChargingStation")->GetComponent<BatteryChargeStation>();
    ASSERT_TRUE(station->CanCharge);
    EXPECT_FALSE(Light().LightState());
    Run(100);
    EXPECT_NEAR(Light().CurrentBatteryCharge(), 28.0f, 0.3f);
    WalkTo(-0.5f, -6.3f);
    EXPECT_FALSE(station->CanCharge);
    const float left = Light().CurrentBatteryCharge();
    Run(50);
    EXPECT_FLOAT_EQ(Light().CurrentBatteryCharge(), left);

    // Light off: the storeroom floor in front of the player is as dark as the rest.
    Press("Crouch");
    Press("Crouch");
    ASSERT_FALSE(Light().LightState());
    EXPECT_LT(Brightness({-0.5f, -7.8f}), 3 * unlit);
}

TEST_F(PlayerAbilitiesScenario, TheConditionAtTheSavePointSurvivesQuitAndContinueAndANewGameResetsIt) {
    StartWith("NewGameButton", "Level1");
    OnToLevel2();
    PickUpTheFlashlight();
    Press("Crouch");
    Run(200);  // four seconds of light
    Press("Crouch");
    rt->Input().SetButton("Run", true);  // spend some stamina on the way to the terminal
    WalkTo(0.9f, 2.6f);
    rt->Input().SetButton("Run", false);
    Run(1);
    Press("Interact");  // the save terminal
    const float charge = Light().CurrentBatteryCharge();
    const float stamina = Stamina().Stamina();
    const float health = Player().GetComponent<Health>()->CurrentHealth;
    ASSERT_LT(charge, 20.0f);

    // After the save point: more light used, back to Level1 (which saves the working copy), then
    // a quit without another save point.
    Press("Crouch");
    Run(300);
    ASSERT_LT(Light().CurrentBatteryCharge(), charge - 1.0f);
    WalkTo(-6.0f, -2.0f);
    Press("Interact");
    RunUntilIn("Level1");
    ASSERT_LT(Light().CurrentBatteryCharge(), charge - 1.0f) << "carried over to Level1";
    QuitAndRestart();

    StartWith("ContinueButton", "Level2");
    EXPECT_TRUE(Light().CanUseLight());
    // The intro frames let stamina recover; the charge and health are as saved.
    EXPECT_NEAR(Light().CurrentBatteryCharge(), charge, 1e-3f);
    EXPECT_GE(Stamina().Stamina(), stamina);
    EXPECT_FLOAT_EQ(Player().GetComponent<Health>()->CurrentHealth, health);
    EXPECT_FLOAT_EQ(Bar("HUD/FlashlightPanel/BatteryBar"), charge);

    QuitAndRestart();
    StartWith("NewGameButton", "Level1");
    EXPECT_FALSE(Light().CanUseLight());
    EXPECT_FLOAT_EQ(Light().CurrentBatteryCharge(), 20.0f);
    EXPECT_FLOAT_EQ(Stamina().Stamina(), 5.0f);
    EXPECT_FLOAT_EQ(Player().GetComponent<Health>()->CurrentHealth, 10.0f);
}

}  // namespace
}  // namespace kep
