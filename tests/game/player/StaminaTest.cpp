// Stamina on a player driven through the input source: spending while running, exhaustion taking
// the run away, recovery after the run button comes up, the run given back only above 0.3, the
// maximum never exceeded, and the stamina drink.
#include <gtest/gtest.h>

#include "framework/character/Character.hpp"
#include "framework/character/CharacterRun.hpp"
#include "game/noise/NoiseTestSupport.hpp"
#include "game/player/CharacterStamina.hpp"
#include "game/player/StaminaBarUI.hpp"
#include "game/player/StaminaItem.hpp"
#include "inventory/Inventory.hpp"
#include "ui/ProgressBar.hpp"

namespace kep {
namespace {

// The maximum is 2 but the start is 1, so the tests have room both to spend and to recover. The
// bar sets no maximum of its own, which lets a test see that it comes from the stamina. The two
// inventories differ in their owner: "Bag" leaves PlayerID at its default, while "Unowned" names a
// player that no character here is.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Bar", "components": [ { "type": "ProgressBar" },
      { "type": "StaminaBarUI", "sliderBar": { "object": "Bar", "component": "ProgressBar" } } ] },
  { "name": "Runner", "tag": "Player", "layer": "Player", "components": [
      { "type": "InputManager" },
      { "type": "Rigidbody2D", "bodyType": "Dynamic", "fixedRotation": true },
      { "type": "CircleCollider2D", "radius": 0.4 },
      { "type": "CharacterController2D" },
      { "type": "Character", "CharacterType": "Player" },
      { "type": "CharacterMovement", "WalkSpeed": 4 },
      { "type": "CharacterRun", "RunSpeed": 8 },
      { "type": "CharacterStamina", "maxStamina": 2, "startingStamina": 1, "staminaReductionBy": 1,
        "autoRecover": true, "recoveryRate": 1 } ] },
  { "name": "Bag", "components": [ { "type": "Inventory", "Persistent": false } ] },
  { "name": "Unowned", "components": [ { "type": "Inventory", "Persistent": false, "PlayerID": "Nobody" } ] }
] })";

class StaminaTest : public test::GameSceneTest {
  protected:
    void SetUp() override {
        // A failed load ends SetUp here, before the lookups below can ask for objects that do not
        // exist.
        ASSERT_TRUE(LoadScene("Stamina", kScene));
        stamina = &Get<CharacterStamina>("Runner");
        run = &Get<CharacterRun>("Runner");
        Tick(2);
        stamina->SetStamina(1.0f);  // what recovery gave during those frames
    }
    // The values stay set until the next call, and nothing reacts before a Tick. Inside this
    // method the parameter hides the member pointer of the same name.
    void Hold(bool run, float x) {
        rt.Input().SetButton("Run", run);
        rt.Input().SetAxis("Horizontal", x);
    }
    CharacterStamina* stamina = nullptr;
    CharacterRun* run = nullptr;
};

TEST_F(StaminaTest, RunningSpendsUntilExhaustedThenRecoversAndRunsAgainOnlyAboveTheThreshold) {
    EXPECT_FLOAT_EQ(stamina->Stamina(), 1.0f);
    EXPECT_FLOAT_EQ(Get<ProgressBar>("Bar").MaxValue(), 2.0f);

    Hold(true, 1);
    Tick(10);
    EXPECT_TRUE(run->IsRunning());
    EXPECT_LT(stamina->Stamina(), 1.0f);
    EXPECT_FLOAT_EQ(Get<ProgressBar>("Bar").Value(), stamina->Stamina()) << "the bar follows";

    Tick(60);
    EXPECT_FLOAT_EQ(stamina->Stamina(), 0.0f);
    // Permission and state are checked apart: the ability is withdrawn on CharacterRun, and the
    // run in progress also ends although the button is still down.
    EXPECT_FALSE(run->AbilityPermitted);
    EXPECT_FALSE(run->IsRunning()) << "exhaustion ends the run";

    // Still holding run: neither spending nor recovering.
    Tick(10);
    EXPECT_FLOAT_EQ(stamina->Stamina(), 0.0f);

    // Released: recovery starts that frame; the run comes back only once above 0.3.
    Hold(false, 1);
    Tick(1);
    EXPECT_GT(stamina->Stamina(), 0.0f);
    // Going one frame at a time checks the permission at each value up to and including the
    // threshold. The loop leaves on the first value above it, so the check after it sees the very
    // frame in which the run is given back.
    while (stamina->Stamina() <= CharacterStamina::kRunThreshold) {
        EXPECT_FALSE(run->AbilityPermitted) << "at " << stamina->Stamina();
        Tick(1);
    }
    EXPECT_TRUE(run->AbilityPermitted);

    // Recovery stops at the maximum exactly.
    Tick(200);
    EXPECT_FLOAT_EQ(stamina->Stamina(), 2.0f);
    EXPECT_FLOAT_EQ(Get<ProgressBar>("Bar").Value(), 2.0f);
}

TEST_F(StaminaTest, StandingStillWithRunHeldSpendsNothing) {
    stamina->autoRecover = false;  // the button's down frame would recover
    Hold(true, 0);
    Tick(30);
    EXPECT_FLOAT_EQ(stamina->Stamina(), 1.0f);
}

TEST_F(StaminaTest, WithoutAutoRecoverOnlyItemsBringItBack) {
    stamina->autoRecover = false;
    Hold(true, 1);
    Tick(80);
    Hold(false, 0);
    // These frames have the button up and would refill the stamina if autoRecover were on, so the
    // 0 below is the flag's doing.
    Tick(60);
    EXPECT_FLOAT_EQ(stamina->Stamina(), 0.0f);

    // From 0 this lands on the threshold itself, and the comparison is strict. The next gift would
    // make 5.3 and is cut to 2. No frame runs in between, so ReceiveStamina settles the permission
    // within the call.
    stamina->ReceiveStamina(0.3f);
    EXPECT_FALSE(run->AbilityPermitted) << "0.3 itself is not enough";
    stamina->ReceiveStamina(5.0f);
    EXPECT_FLOAT_EQ(stamina->Stamina(), 2.0f) << "capped at the maximum";
    EXPECT_TRUE(run->AbilityPermitted);
}

TEST_F(StaminaTest, TheDrinkGivesItsBonusToTheOwnerAndIsRefusedWithoutOne) {
    StaminaItem drink;
    drink.ItemID = "Drink";
    drink.StaminaBonus = 0.5f;
    drink.TargetInventoryName = "Bag";
    // The drink reaches the runner by way of the inventory it names, and the bonus is there when
    // the call returns: 1.0 + 0.5 = 1.5.
    EXPECT_TRUE(drink.Use("Player1"));
    EXPECT_FLOAT_EQ(stamina->Stamina(), 1.5f);

    drink.TargetInventoryName = "Unowned";
    EXPECT_FALSE(drink.Use("Nobody")) << "an inventory bound to no character";
    // Here the inventory itself cannot be found, whereas "Unowned" exists and fails one step
    // later, at its character.
    drink.TargetInventoryName = "Missing";
    EXPECT_FALSE(drink.Use("Player1"));
}

}  // namespace
}  // namespace kep
