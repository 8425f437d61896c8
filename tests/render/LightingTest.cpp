// Darkness and cone lights on the software target: the dark covers its area (or the whole view),
// a light opens a cone along its object's facing that fades with distance and stops at a solid
// collider, and a switched-off light opens nothing.
#include <gtest/gtest.h>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "physics/BoxCollider2D.hpp"
#include "render/Camera.hpp"
#include "render/FrameRenderer.hpp"
#include "render/Lighting.hpp"
#include "render/SdlPainter.hpp"
#include "render/SoftwareTarget.hpp"

namespace kep::test {
namespace {

// 200x100 pixels, 10 a unit, world (0, 0) at pixel (100, 50), on a white background.
class LightingTest : public ::testing::Test {
  protected:
    Runtime rt;
    SoftwareTarget target{200, 100};
    SdlPainter painter{target.Renderer()};
    FrameRenderer frame{painter};
    ConeLight* light = nullptr;

    void SetUp() override {
        ASSERT_TRUE(target.Ok()) << target.Error();
        frame.showOverlayLegend = false;
        rt.CreateObject("Camera").AddComponent<Camera>().backgroundColor = {1, 1, 1, 1};
        SceneObject& holder = rt.CreateObject("Torch");
        light = &holder.AddComponent<ConeLight>();
        light->range = 8.0f;
        light->angle = 60.0f;
        light->intensity = 0.0f;
        light->glowRadius = 0.0f;
    }
    DarkArea& Dark(Vec2 at, Vec2 size) {
        auto& dark = rt.CreateObject("Dark").AddComponent<DarkArea>();
        dark.GetTransform().SetPosition(at);
        dark.size = size;
        dark.darkness = 1.0f;
        dark.color = {0, 0, 0, 1};
        return dark;
    }
    int Brightness(Vec2 world) {
        rt.Tick(1.0f / 60.0f);
        frame.Render(rt);
        const auto p = target.At(static_cast<int>(100 + world.x * 10), static_cast<int>(50 - world.y * 10));
        return p.r;
    }
};

TEST_F(LightingTest, TheConeLightsAlongTheFacingFadingWithDistanceAndTheRestIsDark) {
    Dark({0, 0}, {0, 0});
    const int near = Brightness({2, 0});
    const int far = Brightness({6.5f, 0});
    EXPECT_GT(near, 200);
    EXPECT_GT(far, 20);
    EXPECT_LT(far, near) << "fades with distance";
    EXPECT_LT(Brightness({-3, 0}), 5) << "behind the light";
    EXPECT_LT(Brightness({3, 4}), 5) << "outside the cone";
    EXPECT_LT(Brightness({9, 0}), 5) << "beyond its range";

    light->GetTransform().SetRotation(90.0f);
    EXPECT_GT(Brightness({0, 2}), 200) << "turns with its object";
    EXPECT_LT(Brightness({2, 0}), 5);

    light->GetObject().SetActive(false);
    EXPECT_LT(Brightness({0, 2}), 5) << "a light switched off opens nothing";
}

TEST_F(LightingTest, ADarkAreaDarkensOnlyItsRectangle) {
    light->SetEnabled(false);
    Dark({-5, 0}, {4, 20});
    EXPECT_LT(Brightness({-5, 0}), 5);
    EXPECT_GT(Brightness({2, 0}), 250) << "outside the area the light is not needed";
}

TEST_F(LightingTest, ASolidColliderStopsTheLight) {
    Dark({0, 0}, {0, 0});
    SceneObject& wall = rt.CreateObject("Wall");
    wall.SetActive(false);  // sized before physics sees it
    wall.GetTransform().SetPosition(Vec2{4, 0});
    wall.AddComponent<BoxCollider2D>().size = {1, 6};
    wall.SetActive(true);
    EXPECT_GT(Brightness({2, 0}), 200);
    EXPECT_LT(Brightness({6, 0}), 5) << "in the wall's shadow";
}

}  // namespace
}  // namespace kep::test
