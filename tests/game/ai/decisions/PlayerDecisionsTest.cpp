// Decisions about the player: hiding, the lost-player timer and its reset, and footsteps felt by the
// enemy's trigger.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "game/GameTypes.hpp"
#include "game/ai/decisions/AIDecisionMovementAlertDetection2d.hpp"
#include "game/ai/decisions/AIDecisionOnPlayerLocationLost2D.hpp"
#include "game/ai/decisions/AIDecisionPlayerHiding2D.hpp"
#include "game/ai/decisions/EnemyDecisionFixture.hpp"
#include "game/player/CharacterHideAbility.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep::test {
namespace {

// Each test adds a decision to the fixture's enemy, enters the brain's first state and asks
// Decide() directly, so most cases never tick the runtime. State entry is where the decisions look
// for the player, set a deadline or clear a flag, so a decision is added before Enter(), and
// Reenter() is used when the scene or the clock has changed since. Only the last test ticks,
// because there physics has to deliver the trigger callbacks.
class PlayerDecisionTest : public EnemyDecisionTest {};

TEST_F(PlayerDecisionTest, HidingFollowsThePlayersHideAbilityNotTheFirstControllerOfTheScene) {
    // The enemy's own controller comes first in the scene; so does another guard's.
    rt.CreateObject("Guard").AddComponent<CharacterController2D>();
    SceneObject& player = rt.CreateObject("Player");
    auto& playerController = player.AddComponent<CharacterController2D>();
    auto& hide = player.AddComponent<CharacterHideAbility>();
    auto& decision = AddDecision<AIDecisionPlayerHiding2D>();
    Enter();

    EXPECT_EQ(decision._playerController.Get(), &playerController);
    EXPECT_EQ(decision._playerHideAbility.Get(), &hide);
    EXPECT_FALSE(decision.Decide());
    // The flag changes after entry and without a Reenter(), so Decide() has to read it afresh
    // instead of keeping the value from the lookup.
    hide.isHidden = true;
    EXPECT_TRUE(decision.Decide());
}

TEST_F(PlayerDecisionTest, HidingNeedsAControllerBesideTheHideAbility) {
    // A lone hide ability without a controller is no player; with a second one that has a
    // controller, that second one is.
    SceneObject& prop = rt.CreateObject("Prop");
    // Hidden is already true here: a lookup that accepted the prop would make Decide() return true
    // below.
    prop.AddComponent<CharacterHideAbility>().isHidden = true;
    auto& decision = AddDecision<AIDecisionPlayerHiding2D>();
    Enter();
    EXPECT_FALSE(decision._playerHideAbility);
    EXPECT_FALSE(decision.Decide());

    SceneObject& player = rt.CreateObject("Player");
    player.AddComponent<CharacterController2D>();
    auto& hide = player.AddComponent<CharacterHideAbility>();
    // The player came after Enter(), so the decision needs another state entry to find it.
    Reenter();
    EXPECT_EQ(decision._playerHideAbility.Get(), &hide);
    // The prop's flag is still true and the player's is not, so false shows whose flag is read.
    EXPECT_FALSE(decision.Decide());
}

TEST_F(PlayerDecisionTest, HidingFindsAPlayerSpawnedAfterTheBrainStarted) {
    auto& decision = AddDecision<AIDecisionPlayerHiding2D>();
    Enter();
    EXPECT_FALSE(decision.Decide()) << "no player yet";
    SceneObject& player = rt.CreateObject("Player");
    player.AddComponent<CharacterController2D>();
    player.AddComponent<CharacterHideAbility>().isHidden = true;
    Reenter();
    EXPECT_TRUE(decision.Decide());
}

TEST_F(PlayerDecisionTest, ThePlayerIsLostOnlyAfterTheDeadlineHasPassed) {
    auto& decision = AddDecision<AIDecisionOnPlayerLocationLost2D>();
    EXPECT_FLOAT_EQ(decision.timeToLoseTarget, 1.0f);
    // The clock is set before Enter() because entry computes the deadline from it: 10.0 + 1.0 =
    // 11.0.
    SetTime(10.0);
    Enter();
    EXPECT_DOUBLE_EQ(decision.currentTimeToLosingTarget, 11.0);
    SetTime(10.5);
    EXPECT_FALSE(decision.Decide());
    SetTime(11.0);
    EXPECT_FALSE(decision.Decide()) << "at the deadline";
    // The smallest double above 11.0 shows that the comparison is strict. A clock or deadline
    // narrowed to float would round it back to 11.0 and fail here.
    SetTime(std::nextafter(11.0, 12.0));
    EXPECT_TRUE(decision.Decide()) << "just after";

    SetTime(20.0);
    // Passing through "Other" makes this a real entry. The deadline moves to 21.0, so the old one
    // of 11.0 no longer counts at 20.0.
    Reenter();
    EXPECT_FALSE(decision.Decide()) << "every entry sets a new deadline";
}

TEST_F(PlayerDecisionTest, ResetToDefaultDropsTheTargetTheDestinationAndTheMovement) {
    EnsureTypesRegistered();
    auto& decision = AddDecision<AIDecisionOnPlayerLocationLost2D>();
    Enter();
    Transform& target = Marker("Player", {9, 9, 0});
    // Target, destination and movement all start out set, so the checks at the end cannot pass on
    // default values.
    brain->Target = target;
    pathfinder->Target = target;
    movement->SetMovement({0.6f, -0.8f});

    // As a scene event calls it.
    const TypeInfo* info = TypeRegistry::Global().Find("AIDecisionOnPlayerLocationLost2D");
    ASSERT_NE(info, nullptr);
    const OperationInfo* reset = info->FindOperation("ResetToDefault");
    ASSERT_NE(reset, nullptr);
    reset->invoke(info->fromObject(&decision), {});

    EXPECT_FALSE(brain->Target);
    EXPECT_FALSE(pathfinder->Target);
    EXPECT_EQ(movement->MovementInput(), Vec2::Zero());
}

class FootstepsFeltTest : public EnemyDecisionTest {
  protected:
    // Makes a trigger circle of radius 0.3 on the named layer. The scene object belongs to rt, so
    // the reference is good only while that object exists.
    Collider2D& ColliderOn(const char* name, const char* layer, Vec3 at) {
        SceneObject& o = rt.CreateObject(name);
        o.SetLayer(Layers::NameToLayer(layer));
        o.GetTransform().SetPosition(at);
        auto& c = o.AddComponent<CircleCollider2D>();
        c.radius = 0.3f;
        c.isTrigger = true;
        return c;
    }
};

TEST_F(FootstepsFeltTest, AnyColliderLeavingClearsWhatAFootstepColliderSet) {
    auto& decision = AddDecision<AIDecisionMovementAlertDetection2d>();
    decision._footStepCollider = LayerMask::FromNames({"Footsteps"});
    Enter();
    Collider2D& steps = ColliderOn("Steps", "Footsteps", {20, 0, 0});
    Collider2D& crate = ColliderOn("Crate", "Default", {30, 0, 0});

    decision.OnTriggerEnter2D(crate);
    EXPECT_FALSE(decision.Decide()) << "not a footstep layer";
    decision.OnTriggerEnter2D(steps);
    EXPECT_TRUE(decision.Decide());
    // Leaving is not filtered by layer as entering is: the crate could not set the flag, yet its
    // exit clears it.
    decision.OnTriggerExit2D(crate);
    EXPECT_FALSE(decision.Decide()) << "cleared although the footsteps are still inside";

    decision.OnTriggerEnter2D(steps);
    Reenter();
    EXPECT_FALSE(decision.Decide()) << "entry clears";
    decision.OnTriggerEnter2D(steps);
    brain->TransitionToState("Other");
    EXPECT_FALSE(decision._movementDetected) << "exit clears";
}

TEST_F(FootstepsFeltTest, FeelsFootstepsThroughATriggerOnAChildOfTheEnemy) {
    // The body is on the enemy and the trigger on a child, while the decision that must hear of
    // the contact sits beside the body.
    auto& body = enemy->AddComponent<Rigidbody2D>();
    body.bodyType = RigidbodyType2D::Kinematic;
    SceneObject& sense = rt.CreateObject("Sense", enemy);
    auto& senseTrigger = sense.AddComponent<CircleCollider2D>();
    senseTrigger.radius = 2.0f;
    senseTrigger.isTrigger = true;
    auto& decision = AddDecision<AIDecisionMovementAlertDetection2d>();
    decision._footStepCollider = LayerMask::FromNames({"Footsteps"});
    // The two circles touch at 2.0 + 0.3 = 2.3 units, so 5 is well outside and the 1.5 used below
    // is inside.
    Collider2D& steps = ColliderOn("Steps", "Footsteps", kEnemyAt + Vec3{5, 0, 0});
    // There is no Enter() here; ticking starts the brain itself, which the state name confirms.
    Tick(2);
    ASSERT_EQ(brain->CurrentStateName(), "Watch");
    EXPECT_FALSE(decision.Decide());

    steps.GetTransform().SetPosition(kEnemyAt + Vec3{1.5f, 0, 0});
    Tick(2);
    EXPECT_TRUE(decision.Decide());
    steps.GetTransform().SetPosition(kEnemyAt + Vec3{5, 0, 0});
    Tick(2);
    EXPECT_FALSE(decision.Decide());
}

}  // namespace
}  // namespace kep::test
