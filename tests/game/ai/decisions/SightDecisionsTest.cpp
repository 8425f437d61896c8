// Sight: the cone decision's target rules, the time-out on seeing nobody, and the cone colouring
// wired from scene data.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Runtime.hpp"
#include "framework/ai/ConeOfVision2D.hpp"
#include "game/ai/decisions/AIDecisionDetectHiddenTargetConeOfVision2D.hpp"
#include "game/ai/decisions/AIDecisionOnTargetUnDetectableForSeconds.hpp"
#include "game/ai/decisions/EnemyDecisionFixture.hpp"
#include "game/ai/decisions/MMConeOfVisionIndicationHandling2D.hpp"
#include "game/noise/NoiseTestSupport.hpp"
#include "render/MeshRenderer.hpp"

namespace kep::test {
namespace {

// The decision tests write the cone's list of visible targets by hand and then ask Decide(): one
// decision turns the list into the brain's target, the other measures how long it has been empty.
// They set the clock themselves and never tick, and NoConeTest repeats the questions on an enemy
// without a cone. The colour tests do tick, once with a scene loaded from JSON whose cone events
// call the handler by name, and once with a handler built in code.
class SightDecisionTest : public EnemyDecisionTest {
  protected:
    SightDecisionTest() {
        // Added in the constructor, so the cone is on the enemy before a test adds its decision
        // and calls Enter().
        cone = &enemy->AddComponent<ConeOfVision2D>();
        // Scans would overwrite the lists the tests set; nothing here ticks, but be sure.
        cone->ScanFrequencyInSeconds = 1000.0f;
    }
    ConeOfVision2D* cone = nullptr;
};

TEST_F(SightDecisionTest, TheFirstVisibleTargetBecomesTheBrainsTarget) {
    auto& decision = AddDecision<AIDecisionDetectHiddenTargetConeOfVision2D>();
    Enter();
    Transform& near = Marker("Near", {5, 3, 0});
    Transform& far = Marker("Far", {7, 3, 0});
    cone->VisibleTargets = {Ref<Transform>(near), Ref<Transform>(far)};
    EXPECT_TRUE(decision.Decide());
    EXPECT_EQ(brain->Target.Get(), &near);

    // A target destroyed since the last scan is passed over.
    rt.DestroyImmediate(near.GetObject());
    // The list still has two entries, but the first Ref no longer leads to an object. The near
    // reference is dangling from here on and must not be used.
    EXPECT_TRUE(decision.Decide());
    EXPECT_EQ(brain->Target.Get(), &far);
}

TEST_F(SightDecisionTest, SeeingNobodyClearsTheTargetUnlessToldToKeepIt) {
    auto& decision = AddDecision<AIDecisionDetectHiddenTargetConeOfVision2D>();
    Enter();
    Transform& old = Marker("Old", {5, 3, 0});
    cone->VisibleTargets.clear();

    decision.SetTargetToNullIfNoneIsFound = false;
    brain->Target = old;
    EXPECT_FALSE(decision.Decide());
    EXPECT_EQ(brain->Target.Get(), &old);

    decision.SetTargetToNullIfNoneIsFound = true;
    // The old target is still set from the first half, so the flag alone makes the difference; the
    // answer is false either way.
    EXPECT_FALSE(decision.Decide());
    EXPECT_FALSE(brain->Target);
}

class NoConeTest : public EnemyDecisionTest {};

TEST_F(NoConeTest, WithoutAConeTheSightDecisionLeavesTheTargetAlone) {
    auto& decision = AddDecision<AIDecisionDetectHiddenTargetConeOfVision2D>();
    Enter();
    Transform& old = Marker("Old", {5, 3, 0});
    brain->Target = old;
    // Having no cone differs from a cone that sees nobody: the answer is also false, but the
    // target stays with the clearing flag left at its default.
    EXPECT_FALSE(decision.Decide());
    EXPECT_EQ(brain->Target.Get(), &old);
}

TEST_F(SightDecisionTest, UndetectableOnceTheConeHasSeenNobodyForTheSetTime) {
    auto& decision = AddDecision<AIDecisionOnTargetUnDetectableForSeconds>();
    EXPECT_FLOAT_EQ(decision.timeUndetectable, 1.0f);
    decision.timeUndetectable = 1.0f;
    Transform& player = Marker("Player", {5, 3, 0});

    SetTime(5.0);
    Enter();  // nobody seen, the clock starts at entry
    SetTime(5.5);
    cone->VisibleTargets = {Ref<Transform>(player)};
    // This call is what restarts the clock, at 5.5. Without asking while the target is listed, the
    // time would still count from entry at 5.0 and 6.4 would already be too late.
    EXPECT_FALSE(decision.Decide()) << "seen: the clock restarts";
    cone->VisibleTargets.clear();
    SetTime(6.4);
    EXPECT_FALSE(decision.Decide());
    // 6.5 - 5.5 is exactly 1.0, and both values are exact in binary, so this checks that reaching
    // the limit is enough.
    SetTime(6.5);
    EXPECT_TRUE(decision.Decide()) << "a full second without a target";

    SetTime(7.0);
    // Entry at 7.0 moves the limit to 8.0, so 7.9 is still too early.
    Reenter();
    SetTime(7.9);
    EXPECT_FALSE(decision.Decide()) << "entry restarts the clock";
    SetTime(8.0);
    EXPECT_TRUE(decision.Decide());

    // A destroyed target is no target.
    cone->VisibleTargets = {Ref<Transform>(player)};
    rt.DestroyImmediate(player.GetObject());
    // Two seconds after the entry at 7.0. If the dead entry counted as seen, the clock would
    // restart here and the answer would be false.
    SetTime(9.0);
    EXPECT_TRUE(decision.Decide());
}

TEST_F(NoConeTest, UndetectableIsFalseWithoutACone) {
    auto& decision = AddDecision<AIDecisionOnTargetUnDetectableForSeconds>();
    SetTime(1.0);
    Enter();
    // 99 seconds after entry the limit is long past, so only the missing cone can explain the
    // false.
    SetTime(100.0);
    EXPECT_FALSE(decision.Decide());
}

// The cone's hooks drive the colouring through the registered operations, as designers wire them.
class ConeColourTest : public GameSceneTest {};

TEST_F(ConeColourTest, TheConeMeshTurnsToTheDetectionColourWhileItSeesSomeone) {
    // The player starts 3 units away, inside the radius of 6 but behind the 90-degree cone. Moving
    // it to the other side keeps the distance, so the angle alone decides what is seen.
    ASSERT_TRUE(LoadScene("Cone", R"({ "objects": [
  { "name": "Guard", "position": [0, 0],
    "components": [
      { "type": "ConeOfVision2D", "VisionRadius": 6, "VisionAngle": 90, "ScanFrequencyInSeconds": 0,
        "FollowCharacterFacing": false,
        "OnTargetsDetected": [ { "target": "Guard/Fan", "component": "MMConeOfVisionIndicationHandling2D",
                                 "call": "OnTargetDetected" } ],
        "OnNoTargetLeft": [ { "target": "Guard/Fan", "component": "MMConeOfVisionIndicationHandling2D",
                              "call": "OnTargetNull" } ] } ],
    "children": [
      { "name": "Fan", "components": [
          { "type": "MeshRenderer" },
          { "type": "MMConeOfVisionIndicationHandling2D", "meshRenderer": "Guard/Fan",
            "idleColor": [0, 1, 0, 0.5], "detectionColor": [1, 0, 0, 0.5] } ] } ] },
  { "name": "Other", "components": [ { "type": "MeshRenderer" } ] },
  { "name": "Player", "layer": "Player", "position": [-3, 0],
    "components": [ { "type": "CircleCollider2D", "radius": 0.4 } ] }
]})"));
    auto& renderer = Get<MeshRenderer>("Guard/Fan");
    auto& handler = Get<MMConeOfVisionIndicationHandling2D>("Guard/Fan");
    const Color idle{0.0f, 1.0f, 0.0f, 0.5f};
    const Color detection{1.0f, 0.0f, 0.0f, 0.5f};

    Tick(2);
    ASSERT_EQ(handler.meshMaterial, &renderer.GetMaterial()) << "the renderer's own material";
    EXPECT_EQ(renderer.MaterialColor(), idle) << "idle from start";

    Find("Player").GetTransform().SetPosition({3, 0, 0});
    Tick(2);
    EXPECT_EQ(renderer.MaterialColor(), detection);
    // The colour must go on a material instance of the fan's renderer; writing to a shared one
    // would tint other meshes too.
    EXPECT_FALSE(Get<MeshRenderer>("Other").HasMaterialInstance()) << "other renderers keep their look";

    Find("Player").GetTransform().SetPosition({-3, 0, 0});
    Tick(2);
    EXPECT_EQ(renderer.MaterialColor(), idle);
}

TEST(ConeColourInCode, FollowsTheRenderersMaterialAndToleratesNone) {
    Runtime rt;
    SceneObject& fan = rt.CreateObject("Fan");
    auto& renderer = fan.AddComponent<MeshRenderer>();
    auto& handler = fan.AddComponent<MMConeOfVisionIndicationHandling2D>();
    handler.meshRenderer = renderer;
    handler.idleColor = Color::Green();
    handler.detectionColor = Color::Red();
    // The first tick applies the idle colour, so the renderer and both colours have to be assigned
    // before it.
    rt.Tick(0.02f);
    EXPECT_EQ(renderer.MaterialColor(), Color::Green());

    // A new shared material drops the instance taken at start; the colour goes on the new one.
    renderer.SetSharedMaterial(std::make_shared<Material>());
    // A material pointer kept from the start would miss the new material, so the handler has to
    // ask the renderer again.
    handler.OnTargetDetected();
    EXPECT_EQ(renderer.MaterialColor(), Color::Red());

    rt.DestroyImmediate(fan);
    // This handler has no renderer assigned, so both hooks must do nothing and leave the material
    // pointer null.
    auto& lone = rt.CreateObject("Lone").AddComponent<MMConeOfVisionIndicationHandling2D>();
    rt.Tick(0.02f);
    lone.OnTargetDetected();
    lone.OnTargetNull();
    EXPECT_EQ(lone.meshMaterial, nullptr);
}

}  // namespace
}  // namespace kep::test
