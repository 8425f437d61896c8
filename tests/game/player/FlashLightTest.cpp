// The flashlight on a player driven through the input source: Crouch toggling it only once owned,
// the drain and the cut-off, refills and charging never above the maximum, the three forms of
// "OnFlashLightUpdated" reaching the HUD (the range form with the current charge), the charging
// station, the pick-up and the battery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/EventManager.hpp"
#include "game/noise/NoiseTestSupport.hpp"
#include "game/player/BatteryChargeStation.hpp"
#include "game/player/CharacterFlashLightAbility.hpp"
#include "game/player/FlashLightBatteryItem.hpp"
#include "game/player/FlashLightItem.hpp"
#include "game/player/FlashLightUI.hpp"
#include "inventory/Inventory.hpp"
#include "ui/ProgressBar.hpp"

namespace kep {
namespace {

// Loads a small scene and plays the flashlight through button presses, movement and ticks. The
// ability on the holder owns the charge and announces changes by event; the UI component turns
// these into the bar's value and the indicator lamp, and the tests compare both ends. The numbers
// here are the ones the tests count on: a charge of 1 out of at most 3 at the start. The object
// names matter as well, since the tests and the references inside the scene look objects up by
// them.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Battery", "components": [ { "type": "ProgressBar" },
      { "type": "FlashLightUI", "sliderBar": { "object": "Battery", "component": "ProgressBar" },
        "ON_StateIndicator": "Lamp" } ] },
  { "name": "Lamp", "active": false },
  { "name": "Holder", "tag": "Player", "layer": "Player", "components": [
      { "type": "InputManager" },
      { "type": "Rigidbody2D", "bodyType": "Dynamic", "fixedRotation": true },
      { "type": "CircleCollider2D", "radius": 0.4 },
      { "type": "CharacterController2D" },
      { "type": "Character", "CharacterType": "Player" },
      { "type": "CharacterMovement", "WalkSpeed": 4 },
      { "type": "CharacterButtonActivation" },
      { "type": "CharacterFlashLightAbility", "isBatteryOperated": true, "batteryChargeDuration": 1,
        "maxBatteryCharge": 3, "flashLight": "Holder/Beam", "consumptionRate": 1 } ],
    "children": [ { "name": "Beam", "active": false } ] },
  { "name": "Station", "layer": "Triggers", "position": [10, 0], "components": [
      { "type": "BoxCollider2D", "size": [2, 2], "isTrigger": true },
      { "type": "BatteryChargeStation", "chargePerSecond": 2, "TargetLayerMask": ["Player"] } ] },
  { "name": "MainInventory", "components": [ { "type": "Inventory", "Persistent": false } ] }
] })";

struct Heard {
    std::vector<std::pair<float, float>> ranges;
};
// The subscribed callback is a plain function and has no fixture to write to, so it reaches the
// running test's record through this pointer. It is null while no test is running.
Heard* gHeard = nullptr;
// The event carries its name as an argument and is shared by all senders, so other names are
// filtered out here.
void OnRange(std::string_view name, float a, float b) {
    if (gHeard && name == "OnFlashLightUpdated") gHeard->ranges.emplace_back(a, b);
}

class FlashLightTest : public test::GameSceneTest {
  protected:
    // Subscribes before the scene is loaded, because the ability announces its charge while the
    // scene starts up and a later subscriber would miss it. The two ticks at the end let the
    // components start and the bar take that value.
    void SetUp() override {
        gHeard = &heard;
        EventManager::EventTriggerByNameFloatAndFloat.Subscribe(&OnRange);
        ASSERT_TRUE(LoadScene("Flash", kScene));
        light = &Get<CharacterFlashLightAbility>("Holder");
        Tick(2);
    }
    // The record belongs to the fixture and dies with it, so both the subscription and the pointer
    // must be gone before the next test.
    void TearDown() override {
        EventManager::EventTriggerByNameFloatAndFloat.Unsubscribe(&OnRange);
        gHeard = nullptr;
    }
    // Press and release get a tick each, so that the button is seen going down and coming up and a
    // second call counts as a new press. Time passes meanwhile: a light that is on drains during
    // it.
    void Press(const char* button) {
        rt.Input().SetButton(button, true);
        Tick();
        rt.Input().SetButton(button, false);
        Tick();
    }
    // Find sees active objects only: through the references.
    [[nodiscard]] bool BeamOn() const { return light->flashLight->ActiveSelf(); }
    // The lamp is inactive while the light is off, so it is reached through the UI component's
    // reference and not by name.
    [[nodiscard]] bool LampOn() const { return Get<FlashLightUI>("Battery").ON_StateIndicator->ActiveSelf(); }
    [[nodiscard]] float Bar() const { return Get<ProgressBar>("Battery").Value(); }

    Heard heard;
    CharacterFlashLightAbility* light = nullptr;
};

TEST_F(FlashLightTest, StartsOffWithItsChargeAndTellsTheBarTheCurrentChargeNotZero) {
    ASSERT_FALSE(heard.ranges.empty());
    // The pair is the current charge and then the maximum: 1 from batteryChargeDuration and 3 from
    // maxBatteryCharge.
    EXPECT_EQ(heard.ranges.back(), (std::pair<float, float>{1.0f, 3.0f}));
    EXPECT_FLOAT_EQ(Get<ProgressBar>("Battery").MaxValue(), 3.0f);
    EXPECT_FLOAT_EQ(Bar(), 1.0f) << "a charged battery does not show as empty";
    EXPECT_FALSE(light->LightState());
    EXPECT_FALSE(BeamOn());
}

TEST_F(FlashLightTest, CrouchTogglesOnlyOnceOwnedAndTheLightDrainsToTheCutOff) {
    Press("Crouch");
    EXPECT_FALSE(BeamOn()) << "not picked up yet";

    // Grants the use of the light without an item; the same press that did nothing before now
    // works.
    light->AccessFlashlight();
    Press("Crouch");
    ASSERT_TRUE(BeamOn());
    EXPECT_TRUE(LampOn()) << "the indicator follows the light";
    Tick(10);
    EXPECT_LT(light->CurrentBatteryCharge(), 1.0f);
    EXPECT_FLOAT_EQ(Bar(), light->CurrentBatteryCharge());

    Press("Crouch");
    EXPECT_FALSE(BeamOn());
    // Taken after the press, whose own ticks may still have changed the charge.
    const float kept = light->CurrentBatteryCharge();
    Tick(10);
    EXPECT_FLOAT_EQ(light->CurrentBatteryCharge(), kept) << "no drain while off";

    Press("Crouch");
    // Far more ticks than the remaining charge, less than 1, can last.
    Tick(100);
    EXPECT_FALSE(BeamOn()) << "went out at the cut-off";
    // At the cut-off the small rest is dropped to zero, not kept.
    EXPECT_FLOAT_EQ(light->CurrentBatteryCharge(), 0.0f);
    EXPECT_FALSE(LampOn());
}

TEST_F(FlashLightTest, ExactlyTheCutOffGoesOutAndUnpoweredLightsNeverDrain) {
    // Starts exactly on the limit, so a single tick is enough to put the light out and clear the
    // charge.
    light->SetCurrentBatteryCharge(CharacterFlashLightAbility::kCutOffCharge);
    light->TurnOnFlashLight();
    Tick(1);
    EXPECT_FALSE(light->LightState());
    EXPECT_FLOAT_EQ(light->CurrentBatteryCharge(), 0.0f);

    // The charge is still 0 from the first half, yet the light stays on for 100 ticks: without a
    // battery neither the drain nor the cut-off applies.
    light->isBatteryOperated = false;
    light->TurnOnFlashLight();
    Tick(100);
    EXPECT_TRUE(light->LightState());
    EXPECT_FLOAT_EQ(light->CurrentBatteryCharge(), 0.0f);
}

TEST_F(FlashLightTest, RefillAndChargeStopAtTheMaximum) {
    // 1 + 10 would be 11 and is held at the maximum of 3.
    light->RefillFlashlight(10.0f);
    EXPECT_FLOAT_EQ(light->CurrentBatteryCharge(), 3.0f);
    // Just under the maximum, so that the next charging step has to overshoot and be cut back to
    // 3.
    light->SetCurrentBatteryCharge(2.99f);
    light->ChargeFlashlight(100.0f);
    EXPECT_FLOAT_EQ(light->CurrentBatteryCharge(), 3.0f);
}

TEST_F(FlashLightTest, TheStationChargesWithTheLightHeldOffUntilThePlayerWalksOut) {
    light->AccessFlashlight();
    Press("Crouch");
    auto& station = Get<BatteryChargeStation>("Station");
    // The station's trigger is 2 wide around x = 10, so this puts the player in its middle; 0
    // further down is well outside.
    Find("Holder").GetTransform().SetPosition(Vec2{10, 0});
    // The trigger needs a few ticks to notice the player before "Interact" can reach the station.
    Tick(3);
    Press("Interact");
    ASSERT_TRUE(station.CanCharge);
    EXPECT_FALSE(BeamOn());
    // This flag is what makes the "Crouch" below do nothing although the light is owned.
    EXPECT_FALSE(light->AbilityPermitted);
    const float before = light->CurrentBatteryCharge();
    Press("Crouch");
    EXPECT_FALSE(BeamOn()) << "held off while charging";
    Tick(10);
    EXPECT_GT(light->CurrentBatteryCharge(), before);

    Find("Holder").GetTransform().SetPosition(Vec2{0, 0});
    Tick(3);
    EXPECT_FALSE(station.CanCharge);
    EXPECT_TRUE(light->AbilityPermitted);
    const float after = light->CurrentBatteryCharge();
    // An unchanged charge shows two things: the station has stopped charging, and the light did
    // not come back on by itself, as it would drain.
    Tick(10);
    EXPECT_FLOAT_EQ(light->CurrentBatteryCharge(), after);
}

// The battery looks for an item with the ID in TargetItemName inside the inventory object it
// names. Being allowed to use the light is separate from holding the item, so the test does both:
// Pick for the ability, AddItem for the inventory.
TEST_F(FlashLightTest, ThePickUpGivesTheLightAndABatteryNeedsTheFlashlightInTheNamedInventory) {
    FlashLightItem flashlight;
    flashlight.ItemID = "Torch";
    flashlight.MaximumStack = 1;
    FlashLightBatteryItem battery;
    battery.ItemID = "Cell";
    battery.ChargeAmount = 1.5f;
    battery.FlashInventoryName = "MainInventory";
    battery.TargetItemName = "Torch";

    EXPECT_FALSE(battery.Use("Player1")) << "no flashlight held";
    // A refused use leaves the charge alone.
    EXPECT_FLOAT_EQ(light->CurrentBatteryCharge(), 1.0f);

    ASSERT_TRUE(flashlight.Pick("Player1"));
    EXPECT_TRUE(light->CanUseLight());
    Get<Inventory>("MainInventory").AddItem(flashlight, 1);
    EXPECT_TRUE(battery.Use("Player1"));
    // 1 + 1.5 = 2.5, below the maximum of 3, so the whole amount is seen to arrive.
    EXPECT_FLOAT_EQ(light->CurrentBatteryCharge(), 2.5f);

    // A name that matches no object makes the use fail like a missing flashlight does, although
    // the item is held elsewhere.
    battery.FlashInventoryName = "NoSuchObject";
    EXPECT_FALSE(battery.Use("Player1"));
}

}  // namespace
}  // namespace kep
