// How enemies look: a vision cone's fan drawn by its MeshRenderer in the colour its indication handler
// picks, and the enemy overlays.
#include <gtest/gtest.h>

#include <string>

#include "EnemyOverlays.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/ai/ConeOfVision2D.hpp"
#include "game/ai/decisions/MMConeOfVisionIndicationHandling2D.hpp"
#include "game/noise/NoiseTestSupport.hpp"
#include "game/noise/VolumeIndicatorUI.hpp"
#include "game/player/HideOutMaterialHandler.hpp"
#include "render/DebugDraw.hpp"
#include "render/DrawList.hpp"
#include "render/SpriteRenderer.hpp"
#include "ui/Slider.hpp"

namespace kep {
namespace {

// The cone's object carries its brain, renderer and indication handler together, and the cone's
// two events call the handler by name. The target starts 30 units away, well outside the radius of
// 5, so each test begins with nothing seen. Patrol is listed first and is the state the brain
// starts in.
constexpr const char* kConeScene = R"({ "objects": [
  { "name": "Cone", "position": [0, 0],
    "components": [
      { "type": "AIBrain", "States": [ { "StateName": "Patrol" }, { "StateName": "Chase" } ] },
      { "type": "ConeOfVision2D", "VisionRadius": 5, "VisionAngle": 90, "ScanFrequencyInSeconds": 0,
        "FollowCharacterFacing": false, "MeshResolution": 0.2,
        "OnTargetsDetected": [ { "target": "Cone", "component": "MMConeOfVisionIndicationHandling2D",
                                 "call": "OnTargetDetected" } ],
        "OnNoTargetLeft": [ { "target": "Cone", "component": "MMConeOfVisionIndicationHandling2D",
                              "call": "OnTargetNull" } ] },
      { "type": "MeshRenderer", "color": "#FFFFFF" },
      { "type": "MMConeOfVisionIndicationHandling2D", "meshRenderer": "Cone",
        "idleColor": "#FFD04059", "detectionColor": "#FF404080" } ] },
  { "name": "Target", "layer": "Player", "position": [30, 0],
    "components": [ { "type": "CircleCollider2D", "radius": 0.4 } ] }
] })";

class EnemyLookTest : public test::GameSceneTest {
  protected:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so the pointers set below
        // are not used while null.
        ASSERT_TRUE(LoadScene("Cone", kConeScene));
        cone = &Get<ConeOfVision2D>("Cone");
        handler = &Get<MMConeOfVisionIndicationHandling2D>("Cone");
        Tick(2);
    }
    // Moves an object and runs two ticks, so that detection, its events and the fan have caught up
    // before a test looks.
    void Place(const std::string& name, Vec2 at) {
        Find(name).GetTransform().SetPosition(at);
        Tick(2);
    }
    // The fans in this frame's draw list.
    std::vector<const DrawCommand*> Fans() {
        // The returned pointers refer to commands inside the list, which the next call rebuilds,
        // so tests must fetch the fans again after each change. The cone's fan is the only polygon
        // this scene draws.
        BuildDrawList(rt, list);
        std::vector<const DrawCommand*> fans;
        for (const DrawCommand& c : list.Commands())
            if (c.kind == DrawKind::Polygon) fans.push_back(&c);
        return fans;
    }
    // Collects the overlays afresh and returns the first command of the kind, or null. A given
    // text must match whole. The pointer refers into the shared list, so the next call makes it
    // stale: finish with one result before asking for another.
    const DrawCommand* Overlay(DrawKind kind, const std::string& text = {}) {
        overlays.Clear();
        DebugDraw::Of(rt).Collect(rt, overlays);
        for (const DrawCommand& c : overlays.Commands())
            if (c.kind == kind && (text.empty() || c.text == text)) return &c;
        return nullptr;
    }

    ConeOfVision2D* cone = nullptr;
    MMConeOfVisionIndicationHandling2D* handler = nullptr;
    DrawList list;
    DrawList overlays;
};

TEST_F(EnemyLookTest, TheFanIsDrawnInTheIdleColourAndTurnsToTheDetectionColourWhileSeeing) {
    auto fans = Fans();
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(fans[0]->color, handler->idleColor);
    // Apex first, then the ends of 19 rays across 90 degrees at 0.2 a degree; the middle one on +x.
    const auto points = list.Points(*fans[0]);
    ASSERT_EQ(points.size(), 20u);
    EXPECT_EQ(points[0], Vec2(0, 0));
    // Index 0 is the apex and the rays take 1 to 19, so the middle ray is 10 and ends at the full
    // radius of 5.
    EXPECT_NEAR(points[10].x, 5.0f, 1e-4f);
    EXPECT_NEAR(points[10].y, 0.0f, 1e-4f);

    Place("Target", {3, 0});
    // Asserts the detection first, so that a wrong colour below points to the handler or the
    // renderer and not to the cone's scan.
    ASSERT_FALSE(cone->VisibleTargets.empty());
    fans = Fans();
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(fans[0]->color, handler->detectionColor);

    // Leaving the cone raises the other event, which has to bring the idle colour back.
    Place("Target", {30, 0});
    fans = Fans();
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(fans[0]->color, handler->idleColor);
}

TEST_F(EnemyLookTest, TheFanFollowsTheConeAndGoesWhenItsDrawingOrTheConeIsOff) {
    Place("Cone", {2, 1});
    auto fans = Fans();
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(list.Points(*fans[0])[0], Vec2(2, 1)) << "this frame's origin, not the first one's";

    // The cone stays enabled here and only its drawing is off; the next step switches off the
    // whole component instead. Both must clear the fan already handed to the renderer.
    cone->ShouldDrawMesh = false;
    Tick();
    EXPECT_TRUE(Fans().empty());
    cone->ShouldDrawMesh = true;
    cone->SetEnabled(false);
    Tick();
    EXPECT_TRUE(Fans().empty()) << "a cone that is off draws no stale fan";
    cone->SetEnabled(true);
    Tick();
    EXPECT_EQ(Fans().size(), 1u);

    // Destroys only the component. Its object and the mesh renderer stay, so the last fan must not
    // linger there.
    rt.Destroy(*cone);
    Tick();
    EXPECT_TRUE(Fans().empty()) << "the renderer outlives its cone and draws nothing";
}

TEST_F(EnemyLookTest, TheConesOverlayOutlinesDashedUntilSeeingAndRaysToTheTarget) {
    // Installing the overlays is not enough to see them; each must also be switched on by name.
    app::InstallEnemyOverlays(rt);
    DebugDraw::Of(rt).SetOverlay("cones", true);
    const DrawCommand* outline = Overlay(DrawKind::Polyline);
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->dashed);
    // The outline may close by its flag or by repeating its first point at the end; either will
    // do.
    EXPECT_TRUE(outline->closed || overlays.Points(*outline).front() == overlays.Points(*outline).back());
    EXPECT_EQ(Overlay(DrawKind::Text, "sees Target"), nullptr);

    Place("Target", {3, 0});
    // Fetched again, because the calls since have rebuilt the list.
    outline = Overlay(DrawKind::Polyline);
    ASSERT_NE(outline, nullptr);
    EXPECT_FALSE(outline->dashed);
    EXPECT_NE(Overlay(DrawKind::Text, "sees Target"), nullptr);
    const DrawCommand* ray = Overlay(DrawKind::Line);
    ASSERT_NE(ray, nullptr);
    // A line command holds its start in position and its other end in size. With the cone at the
    // origin, the end point and the offset from the start are the same (3, 0).
    EXPECT_EQ(ray->position, Vec2(0, 0));
    EXPECT_EQ(ray->size, Vec2(3, 0));
}

TEST_F(EnemyLookTest, TheAiLabelNamesTheStateItsSecondsAndTheTarget) {
    app::InstallEnemyOverlays(rt);
    DebugDraw::Of(rt).SetOverlay("ai", true);
    AIBrain& brain = Get<AIBrain>("Cone");
    // No tick passes between making the expected label and collecting the overlay, so both show
    // the same seconds.
    EXPECT_NE(Overlay(DrawKind::Text, app::BrainLabel(brain)), nullptr);
    // Searching backwards from position 0 tests for a prefix, which leaves the seconds out of the
    // comparison.
    EXPECT_EQ(app::BrainLabel(brain).rfind("Patrol ", 0), 0u);

    brain.TransitionToState("Chase");
    // Set by hand, as the target is still 30 units away and the cone does not see it.
    brain.Target = Find("Target").GetTransform();
    Tick(25);  // 0.5 s
    EXPECT_EQ(app::BrainLabel(brain), "Chase 0.5s -> Target");
    EXPECT_NE(Overlay(DrawKind::Text, "Chase 0.5s -> Target"), nullptr);
    // No tick follows, so the time stays at 0.5 s in the remaining labels and only the "(off)"
    // mark is new.
    brain.BrainActive = false;
    EXPECT_EQ(app::BrainLabel(brain), "Chase 0.5s (off) -> Target");
    // A spawned copy is named "Target(Clone)"; the label names it as the scene data does.
    Find("Target").SetName("Target(Clone)");
    EXPECT_EQ(app::BrainLabel(brain), "Chase 0.5s (off) -> Target");
}

TEST(ModelLooksTest, AHideOutTintsItsSpriteAndTheVolumeIndicatorMovesItsSlider) {
    test::RegisterNoiseAndPlayerData();
    Runtime rt;
    SceneObject& locker = rt.CreateObject("Body");
    auto& sprite = locker.AddComponent<SpriteRenderer>();
    auto& handler = locker.AddComponent<HideOutMaterialHandler>();
    SceneObject& plain = rt.CreateObject("Plain");
    auto& untinted = plain.AddComponent<SpriteRenderer>();
    plain.AddComponent<HideOutMaterialHandler>();  // no colours set: clear, so the sprite keeps its own
    handler.idleColor = {0.4f, 0.5f, 0.55f, 1.0f};
    handler.detectionColor = {0.2f, 0.2f, 0.25f, 1.0f};
    SceneObject& hud = rt.CreateObject("Volume Indicator UI");
    auto& slider = hud.AddComponent<Slider>();
    auto& indicator = hud.AddComponent<VolumeIndicatorUI>();
    int changes = 0;
    slider.onValueChanged.Add([&] { ++changes; });
    // The handlers' colours are set before this tick, which lets the idle colour reach the sprite.
    rt.Tick(0.02f);

    EXPECT_EQ(sprite.MaterialColor(), handler.idleColor);
    // Plain's handler was left with clear colours, so its sprite's material stays white, which
    // tints nothing.
    EXPECT_EQ(untinted.MaterialColor(), Color::White());
    // Both calls below take effect at once: the colour and the slider are checked without another
    // tick.
    handler.OnOccupied();
    indicator.UpdateIndicatorUI(0.6f);
    EXPECT_EQ(sprite.MaterialColor(), handler.detectionColor);
    EXPECT_FLOAT_EQ(slider.Value(), 0.6f);
    EXPECT_EQ(changes, 0) << "showing a value is not the player changing it";
}

}  // namespace
}  // namespace kep
