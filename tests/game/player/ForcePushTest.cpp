// The force push: which targets it shoves, the direction of each rule, and its own measured motion.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/character/CharacterController2D.hpp"
#include "framework/character/Health.hpp"
#include "game/noise/NoiseTestSupport.hpp"
#include "game/player/ForcePush.hpp"

namespace kep {
namespace {

// A pusher at the origin and a target standing to its north-east, inside the area.
constexpr const char* kForceScene = R"({ "objects": [
  { "name": "Pusher", "components": [
      { "type": "CircleCollider2D", "radius": 3 },
      { "type": "ForcePush", "TargetLayerMask": ["Enemies"], "TriggerFilter": 64 } ] },
  { "name": "Target", "layer": "Enemies", "position": [1, 1],
    "components": [ { "type": "Rigidbody2D" }, { "type": "CircleCollider2D", "radius": 0.4 },
                    { "type": "CharacterController2D" }, { "type": "Health" } ] }
] })";

// Loads a small scene afresh for a test, runs one frame so the first contact has already happened,
// then has the tests shove the target by hand. Health decides whether and how strongly the target
// may be pushed, and the controller holds the resulting impact, which is what the tests read. The
// expected magnitude is the default force's length, sqrt(200), about 14.14.
class ForcePushTest : public test::GameSceneTest {
  public:
    void SetUp() override {
        ASSERT_TRUE(LoadScene("Force", kForceScene));
        pusher = &Get<ForcePush>("Pusher");
        target = &Find("Target");
        health = target->GetComponent<Health>();
        controller = target->GetComponent<CharacterController2D>();
        Tick(1);
    }
    // Shoves the target once, by hand; returns the impact it got.
    Vec2 Shove() {
        // The contact in SetUp() has already left an impact on the controller; without clearing
        // it, a refused push would still read as non-zero.
        controller->ClearImpact();
        // Called directly, so the result doesn't depend on when physics reports a contact, and no
        // frame passes before the impact is read.
        pusher->Colliding(*target);
        return controller->ImpactVelocity();
    }

    ForcePush* pusher = nullptr;
    SceneObject* target = nullptr;
    Health* health = nullptr;
    CharacterController2D* controller = nullptr;
};

TEST_F(ForcePushTest, TheAreaIsATriggerThatPushesOnEnterAlongTheOwnersDirection) {
    EXPECT_TRUE(pusher->GetComponent<Collider2D>()->isTrigger);
    EXPECT_TRUE(pusher->IsTwoDimensional());
    // Has to come before Shove(), which clears the impact left by the real contact.
    EXPECT_NE(controller->ImpactVelocity(), Vec2::Zero()) << "the first step's contact pushed";
    const Vec2 impact = Shove();
    const float strength = std::sqrt(200.0f);
    // The target lies at (1, 1) from the pusher, so the force splits evenly: 14.14 / 1.414 = 10 on
    // each axis.
    EXPECT_NEAR(impact.x, strength / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(impact.y, strength / std::sqrt(2.0f), 1e-3f);
}

TEST_F(ForcePushTest, TargetsThatMustNotBePushedAreNot) {
    struct Case {
        const char* what;
        // A plain function pointer can't capture, so the fixture comes in as an argument. That is
        // also why the fixture's members are public: a test class can't reach protected members
        // through a reference to its base.
        void (*arrange)(ForcePushTest&);
    };
    const Case cases[] = {
        {"zero force", [](ForcePushTest& t) { t.pusher->PushForce = {0, 0, 0}; }},
        {"dead", [](ForcePushTest& t) { t.health->SetHealth(0); }},
        {"invulnerable", [](ForcePushTest& t) { t.health->Invulnerable = true; }},
        {"immune to knockback", [](ForcePushTest& t) { t.health->ImmuneToKnockback = true; }},
        {"layer not targeted", [](ForcePushTest& t) { t.pusher->TargetLayerMask = LayerMask::Nothing(); }},
        {"ignored", [](ForcePushTest& t) { t.pusher->IgnoreObject(*t.target); }},
        {"disabled", [](ForcePushTest& t) { t.pusher->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reloads the scene and fetches the pointers again, so a target killed or ignored in one
        // case doesn't decide the next.
        SetUp();
        c.arrange(*this);
        EXPECT_EQ(Shove(), Vec2::Zero());
    }
}

TEST_F(ForcePushTest, TheIgnoreListHoldsUntilStoppedOrDisabled) {
    pusher->IgnoreObject(*target);
    EXPECT_EQ(Shove(), Vec2::Zero());
    pusher->StopIgnoringObject(*target);
    EXPECT_NE(Shove(), Vec2::Zero());
    // Ignored a second time because the call above removed it; now disabling has to do the
    // forgetting.
    pusher->IgnoreObject(*target);
    pusher->SetEnabled(false);
    pusher->SetEnabled(true);
    // Checked after enabling again and through the list itself, since a disabled pusher shoves
    // nothing whether or not the target is listed.
    EXPECT_FALSE(pusher->IsIgnored(*target));
}

TEST_F(ForcePushTest, TheMultiplierScalesTheForce) {
    health->KnockbackForceMultiplier = 0.5f;
    // 0.5 * 14.14 = 7.07, compared by length so the direction plays no part.
    EXPECT_NEAR(Length(Shove()), 0.5f * std::sqrt(200.0f), 1e-3f);
}

TEST_F(ForcePushTest, VelocityAndDirectionFollowTheRealMotion) {
    // Moving east at 3 units a second: the velocity points east, not back west.
    for (int i = 0; i < 5; ++i) {
        // Moved before the tick so that the frame measures it: 0.06 units in a 0.02 second frame
        // is 3 units a second.
        pusher->GetTransform().SetPosition(pusher->GetTransform().Position() + Vec3{0.06f, 0, 0});
        Tick(1);
    }
    EXPECT_NEAR(pusher->Velocity().x, 3.0f, 1e-3f);
    EXPECT_NEAR(pusher->Velocity().y, 0.0f, 1e-4f);

    pusher->PushDirection = PushDirections::BasedOnDirection;
    const float strength = std::sqrt(200.0f);
    Vec2 impact = Shove();
    // Scaling by the displacement would give only 0.06 * 14.14 = 0.85. The y of zero below shows
    // that the target's place to the north doesn't count under this rule.
    EXPECT_NEAR(impact.x, strength, 1e-3f) << "full force along the motion, whatever the frame's displacement";
    EXPECT_NEAR(impact.y, 0.0f, 1e-4f);
    Tick(3);  // standing still now: still the full force, along the way it last moved
    impact = Shove();
    EXPECT_NEAR(impact.x, strength, 1e-3f);
}

TEST_F(ForcePushTest, EachRuleGivesItsDirection) {
    const float strength = std::sqrt(200.0f);
    struct Case {
        PushDirections rule;
        Vec2 expected;  // unit direction
    };
    const float d = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {PushDirections::BasedOnOwnerPosition, {d, d}},
        {PushDirections::BasedOnTransformForward, {1, 0}},
        {PushDirections::BasedOnScriptDirection, {0, 1}},
        {PushDirections::BasedOnDirection, {1, 0}},  // never moved: its forward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        pusher->PushDirection = c.rule;
        // Set for each rule, not just the scripted one, so a rule that wrongly read it would push
        // north and fail.
        pusher->SetScriptDirection({0, 1, 0});
        const Vec2 impact = Shove();
        EXPECT_NEAR(impact.x, c.expected.x * strength, 1e-3f);
        EXPECT_NEAR(impact.y, c.expected.y * strength, 1e-3f);
    }
    // A named owner: the push points away from it.
    pusher->PushDirection = PushDirections::BasedOnOwnerPosition;
    // Due north, so the expected push is (0, 14.14) where the earlier diagonal gave 10 on each
    // axis. The rule is set again above because the loop ended on another one.
    target->GetTransform().SetPosition(Vec3{0, 2, 0});
    pusher->Owner = Ref<SceneObject>(Find("Pusher"));
    const Vec2 north = Shove();
    EXPECT_NEAR(north.y, strength, 1e-3f);
}

TEST_F(ForcePushTest, TheFilterKeepsOnlyKnownBits) {
    // Sets sixteen bits, more than the filter has names for; what is stored must equal the named
    // set exactly.
    pusher->SetTriggerFilter(0xFFFF);
    EXPECT_EQ(pusher->TriggerFilter, All);
}

}  // namespace
}  // namespace kep
