// The HUD's bands and the world's viewport between them, on screens of several shapes: the bands
// scale with the canvas, elements anchored to a band lay out (and are hit) inside it, and the
// viewport is what the bands leave.
#include <gtest/gtest.h>

#include "UiFixture.hpp"
#include "ui/Image.hpp"
#include "ui/SafeArea.hpp"
#include "ui/UiTree.hpp"

namespace kep {
namespace {

using uitest::UiFixture;

struct ScreenCase {
    const char* name;
    Vec2 screen;
    UiRect viewport;  // pixels, for bands 64 top, 88 bottom, 40 left, 0 right
};

class SafeAreaScreens : public UiFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(SafeAreaScreens, BandsScaleWithTheCanvasAndTheViewportIsTheRest) {
    const ScreenCase& c = GetParam();
    Events().SetScreenSize(c.screen);
    auto& area = canvasObject.AddComponent<SafeArea>();
    area.left = 40.0f;
    const float s = canvas.ScaleFactor();
    const UiRect v = SafeArea::WorldViewportOf(rt, c.screen);
    EXPECT_NEAR(v.x, c.viewport.x, 0.01f);
    EXPECT_NEAR(v.y, c.viewport.y, 0.01f);
    EXPECT_NEAR(v.width, c.viewport.width, 0.01f);
    EXPECT_NEAR(v.height, c.viewport.height, 0.01f);

    // Anchored to the bottom band's bottom-right corner, 10 units in: inside the band whatever the
    // screen, and hit there.
    SceneObject& button = Box("Button", -10.0f, -10.0f, 50.0f, 30.0f);
    auto& rect = *button.GetComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {1.0f, 1.0f};
    button.AddComponent<SafeAreaAnchor>().band = SafeAreaBand::Bottom;
    button.AddComponent<Image>();
    const UiRect band = area.BandRect(SafeAreaBand::Bottom).Scaled(s);
    const UiRect r = rect.Rect();
    EXPECT_NEAR(r.x + r.width, band.x + band.width - 10.0f * s, 0.01f);
    EXPECT_NEAR(r.y + r.height, band.y + band.height - 10.0f * s, 0.01f);
    EXPECT_GE(r.y, v.y + v.height) << "below the world's viewport";
    UiRect drawn{};
    for (const UiDrawItem& item : BuildUiDrawList(rt))
        if (&item.graphic->GetObject() == &button) drawn = item.rect;
    EXPECT_EQ(drawn, r) << "drawn where it is laid out";
    const auto hits = Events().RaycastAll(r.Center());
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().object.Get(), &button);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SafeAreaScreens,
    ::testing::Values(ScreenCase{"Reference", {1280, 720}, {40, 64, 1240, 568}},
                      ScreenCase{"SmallPhone", {640, 360}, {20, 32, 620, 284}},
                      // 4:3: scale 0.8, the canvas 1280x960 units.
                      ScreenCase{"FourByThree", {1024, 768}, {32, 51.2f, 992, 646.4f}},
                      // Tall: scale 0.5625, the canvas 1280x2275.6 units.
                      ScreenCase{"Tall", {720, 1280}, {22.5f, 36, 697.5f, 1194.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, WithoutASafeAreaTheWorldHasTheWholeScreenAndAnchorsFollowTheirParent) {
    EXPECT_EQ(SafeArea::WorldViewportOf(rt, {800, 600}), (UiRect{0, 0, 800, 600}));
    SceneObject& box = Box("Box", 5, 5, 10, 10);
    box.AddComponent<SafeAreaAnchor>().band = SafeAreaBand::Bottom;
    EXPECT_EQ(box.GetComponent<RectTransform>()->Rect(), (UiRect{5, 5, 10, 10}));
}

TEST_F(UiFixture, BandsDeeperThanTheScreenLeaveAnEmptyViewportNotANegativeOne) {
    auto& area = canvasObject.AddComponent<SafeArea>();
    area.top = 500.0f;
    area.bottom = 500.0f;
    const UiRect v = SafeArea::WorldViewportOf(rt, {1280, 720});
    EXPECT_FLOAT_EQ(v.height, 0.0f);
    EXPECT_FLOAT_EQ(area.BandRect(SafeAreaBand::Bottom).height, 220.0f);
}

}  // namespace
}  // namespace kep
