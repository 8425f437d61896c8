/*
 * Checks how world positions map to screen pixels, which camera counts as the main one, and how a
 * camera follows a player. The view tests build a ViewTransform directly from numbers and need no
 * scene. The others create objects in a Runtime, and the follow tests step it with Tick, then read
 * the camera's transform back. The first tick after a follow component is added frames the target
 * at once, and later ticks ease towards it, so the order of ticks and moves matters in these
 * tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "render/Camera.hpp"
#include "render/CameraFollow.hpp"

namespace kep::test {
namespace {

TEST(ViewTransformTest, MapsWorldToScreenPixelsYDown) {
    // 720 pixels show 10 units: 72 pixels a unit, the camera at (3, -2) in the middle.
    const ViewTransform view{{3.0f, -2.0f}, 5.0f, {1280.0f, 720.0f}};
    EXPECT_FLOAT_EQ(view.PixelsPerUnit(), 72.0f);
    // Each world point is paired with its pixel. In the last case half the screen's width is 640 /
    // 72 = 8.889 units, which is 5 / 0.5625 with 0.5625 = 720 / 1280, so the left edge lies at 3 -
    // 8.889.
    const struct {
        Vec2 world;
        Vec2 screen;
    } cases[] = {
        {{3.0f, -2.0f}, {640.0f, 360.0f}},                  // centre
        {{4.0f, -2.0f}, {712.0f, 360.0f}},                  // right
        {{3.0f, -1.0f}, {640.0f, 288.0f}},                  // up is towards the top
        {{3.0f, 3.0f}, {640.0f, 0.0f}},                     // top edge
        {{-5.0f / 0.5625f + 3.0f, -7.0f}, {0.0f, 720.0f}},  // bottom-left corner
    };
    for (const auto& c : cases) {
        const Vec2 s = view.WorldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
        // The way back must undo the mapping. This tolerance is in world units and the one above
        // in pixels.
        const Vec2 back = view.ScreenToWorld(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-4f);
        EXPECT_NEAR(back.y, c.world.y, 1e-4f);
    }
}

// The world in a viewport (the screen less the HUD's bands): the camera's point in the viewport's
// middle, the scale from the screen's shorter side, and the visible box the viewport's.
TEST(ViewTransformTest, CentresTheCameraInItsViewportAtTheShorterSidesScale) {
    // The scale is the screen's shorter side over 10 units, whatever the viewport: 720 / 10 = 72
    // for both the landscape and the tall screen, and 768 / 10 = 76.8 for the last. That case
    // passes a zero viewport, so the checks below ask the view for its viewport and don't read the
    // table.
    const struct {
        const char* name;
        Vec2 screen, viewportMin, viewportSize;
        float ppu;
    } cases[] = {
        {"landscape", {1280, 720}, {0, 64}, {1280, 568}, 72.0f},
        {"tall", {720, 1280}, {0, 36}, {720, 1194.5f}, 72.0f},
        {"whole screen", {1024, 768}, {0, 0}, {0, 0}, 76.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewTransform view{{3.0f, -2.0f}, 5.0f, c.screen, c.viewportMin, c.viewportSize};
        EXPECT_FLOAT_EQ(view.PixelsPerUnit(), c.ppu);
        const Vec2 size = view.ViewportSize();
        const Vec2 middle = view.ViewportMin() + size * 0.5f;
        const Vec2 at = view.WorldToScreen({3.0f, -2.0f});
        EXPECT_NEAR(at.x, middle.x, 1e-3f);
        EXPECT_NEAR(at.y, middle.y, 1e-3f);
        // A smaller viewport shows less of the world at the same scale: in the landscape case 568
        // / 72 = 7.89 units of height, not 10.
        const Vec2 seen = view.WorldMax() - view.WorldMin();
        EXPECT_NEAR(seen.x, size.x / c.ppu, 1e-3f);
        EXPECT_NEAR(seen.y, size.y / c.ppu, 1e-3f);
        // World y points up and screen y down, so the lowest world corner lands on the viewport's
        // bottom-left: y = 64 + 568 = 632 in the landscape case.
        const Vec2 corner = view.WorldToScreen(view.WorldMin());
        EXPECT_NEAR(corner.x, view.ViewportMin().x, 1e-2f);
        EXPECT_NEAR(corner.y, view.ViewportMin().y + size.y, 1e-2f);
    }
}

TEST(CameraTest, MainPrefersTheTaggedCameraAndSkipsDisabledOnes) {
    Runtime rt;
    EXPECT_EQ(Camera::Main(rt), nullptr);
    auto& first = rt.CreateObject("A").AddComponent<Camera>();
    auto& tagged = rt.CreateObject("B").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(rt), &first);
    // The tag wins although this camera was created second; without a tag the first one was
    // chosen.
    tagged.GetObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(rt), &tagged);
    // Only the component is switched off. Its object stays active and tagged, so the tag alone
    // must not be enough.
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(rt), &first);
}

class CameraFollowTest : public ::testing::Test {
  protected:
    // The runtime has to be declared first: members are initialised in order, and the references
    // below are made from it.
    Runtime rt;
    SceneObject& player = rt.CreateObject("Player");
    SceneObject& cameraObject = rt.CreateObject("Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();

    void SetUp() override {
        player.SetTag("Player");
        player.GetTransform().SetPosition({4, 1, 0});
        // The depth of -10 differs from the player's 0, so the tests can see that following leaves
        // the camera's z alone.
        cameraObject.GetTransform().SetPosition({0, 0, -10});
    }
    Vec3 CameraPosition() const { return cameraObject.GetTransform().Position(); }
};

TEST_F(CameraFollowTest, FramesThePlayerWithTheOffsetFromTheFirstFrame) {
    // No target is assigned here; the first tick has to find the player by itself.
    auto& follow = cameraObject.AddComponent<CameraFollow>();
    follow.trackedObjectOffset = {1.5f, -0.5f, 0};
    follow.damping = 0.5f;  // eases later moves, never the first framing
    rt.Tick(1.0f / 60.0f);
    EXPECT_EQ(follow.follow.Get(), &player.GetTransform());
    // Player plus offset: 4 + 1.5 = 5.5 and 1 - 0.5 = 0.5, with z kept.
    EXPECT_EQ(CameraPosition(), (Vec3{5.5f, 0.5f, -10}));
    // The screen point of the player is off centre by the offset.
    const Vec3 s = camera.WorldToScreenPoint(player.GetTransform().Position(), {1280, 720});
    // The camera sits 1.5 units right of the player and 0.5 below, so the player appears 108
    // pixels left of the centre and 36 above it, at (532, 324). The 72 pixels a unit come from the
    // camera's default size, which the test leaves unchanged.
    EXPECT_NEAR(s.x, 640.0f - 1.5f * 72.0f, 1e-3f);
    EXPECT_NEAR(s.y, 360.0f - 0.5f * 72.0f, 1e-3f);
}

TEST_F(CameraFollowTest, DampingCoversTheSameGroundWhateverTheFrameRate) {
    // Each run gets its own runtime, so neither the fixture's objects nor the other run can affect
    // it.
    auto run = [&](float dt, int frames) {
        Runtime local;
        SceneObject& target = local.CreateObject("T");
        SceneObject& cam = local.CreateObject("C");
        auto& follow = cam.AddComponent<CameraFollow>();
        follow.follow = &target.GetTransform();
        follow.damping = 0.25f;
        // This tick must come before the move. The first framing ignores damping, so a target
        // already at 10 would be reached at once and leave no easing to measure.
        local.Tick(dt);  // framed at the origin
        target.GetTransform().SetPosition({10, 0, 0});
        for (int i = 0; i < frames; ++i) local.Tick(dt);
        return cam.GetTransform().Position().x;
    };
    const float at60 = run(1.0f / 60.0f, 15);  // a quarter second
    const float at20 = run(1.0f / 20.0f, 5);
    // A quarter second is exactly one damping time of 0.25, so the camera has covered 1 - 1/e of
    // the way, about 6.32 of 10 units.
    EXPECT_NEAR(at60, 10.0f * (1.0f - std::exp(-1.0f)), 0.01f);
    EXPECT_NEAR(at60, at20, 0.01f);
}

TEST_F(CameraFollowTest, StaysWhereItIsWhenTheTargetGoes) {
    auto& follow = cameraObject.AddComponent<CameraFollow>();
    rt.Tick(1.0f / 60.0f);
    ASSERT_EQ(CameraPosition(), (Vec3{4, 1, -10}));
    rt.Destroy(player);
    rt.Tick(1.0f / 60.0f);
    rt.Tick(1.0f / 60.0f);
    // The reference to the destroyed player reads as empty, and the camera keeps its last framing,
    // not jumping back to the origin.
    EXPECT_FALSE(follow.follow);
    EXPECT_EQ(CameraPosition(), (Vec3{4, 1, -10}));
}

}  // namespace
}  // namespace kep::test
