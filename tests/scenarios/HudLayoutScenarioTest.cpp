// The HUD never covers where the player walks: on phone-sized, 4:3 and tall screens, with the touch
// controls off and on, every HUD piece lies inside its band, off the world's viewport, and the
// player, walked into a corner of a shipped level, is drawn inside the viewport.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Prefs.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "game/GameTypes.hpp"
#include "render/Camera.hpp"
#include "render/FrameRenderer.hpp"
#include "render/SdlPainter.hpp"
#include "render/SoftwareTarget.hpp"
#include "ui/Canvas.hpp"
#include "ui/RectTransform.hpp"
#include "ui/SafeArea.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep {
namespace {

// Each case loads a level at one screen size, walks the player in a fixed direction and then
// compares the HUD rectangles, the world's viewport and the player's place on screen. The screen
// size and the touch preference are set before the scene loads, so the HUD starts up with them.
// The comparisons are made in screen pixels, which is why the bands are multiplied by the canvas
// scale first. At the end a software-rendered frame of the same size must use the same viewport as
// the one the HUD was checked against.
constexpr float kDt = 1.0f / 50.0f;

struct LayoutCase {
    const char* level;
    Vec2 screen;
    bool touch;
    Vec2 corner;  // the direction walked in
};

// Used for the test's name and for its data directory, for example "SecurityWing_1280x720_Touch".
// The corner is not part of it, so two cases that differ only there would clash, and gtest refuses
// duplicate names.
std::string CaseName(const LayoutCase& c) {
    return std::string(c.level) + "_" + std::to_string(static_cast<int>(c.screen.x)) + "x" +
           std::to_string(static_cast<int>(c.screen.y)) + (c.touch ? "_Touch" : "");
}

std::string Name(const ::testing::TestParamInfo<LayoutCase>& info) {
    return CaseName(info.param);
}

bool Inside(const UiRect& inner, const UiRect& outer) {
    // A hundredth of a pixel absorbs rounding from the scaling, so a piece that exactly fills its
    // band still counts as inside.
    constexpr float e = 0.01f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.width <= outer.x + outer.width + e &&
           inner.y + inner.height <= outer.y + outer.height + e;
}

bool Overlap(const UiRect& a, const UiRect& b) {
    // The comparisons are strict, so rectangles that only share an edge do not overlap. A HUD
    // piece may therefore end exactly where the viewport begins.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The band an element lays out in: its own anchor's or its nearest anchored ancestor's.
const SafeAreaAnchor* AnchorOf(const SceneObject& o) {
    // The search starts at the object itself and moves up through its parents, so the nearest
    // anchor wins. Null means that nothing up to the root has one.
    for (const SceneObject* p = &o; p; p = p->Parent())
        if (const auto* a = p->GetComponent<SafeAreaAnchor>()) return a;
    return nullptr;
}

class HudLayout : public ::testing::TestWithParam<LayoutCase> {
  protected:
    void SetUp() override {
        EnsureTypesRegistered();
        const LayoutCase& c = GetParam();
        dataDir = std::filesystem::path(::testing::TempDir()) /
                  ("kep-hud-layout-" + CaseName(c) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        rt = std::make_unique<Runtime>(RuntimeOptions{1, dataDir});
        // Set before the scene is loaded, as the screen size is, so that the first layout already
        // uses both.
        rt->GetPrefs().SetInt("TouchControls", c.touch ? 1 : 0);
        UIEventSystem::Of(*rt).SetScreenSize(c.screen);
        ASSERT_GT(RegisterContentScenes(rt->Scenes(), "content"), 0);
        ASSERT_TRUE(rt->Scenes().LoadSceneNow(c.level));
        Run(5);
    }
    void TearDown() override {
        // The runtime is closed before its data directory is removed.
        rt.reset();
        std::filesystem::remove_all(dataDir);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) rt->Tick(kDt);
    }

    std::filesystem::path dataDir;
    std::unique_ptr<Runtime> rt;
};

TEST_P(HudLayout, EveryPieceInItsBandAndThePlayerInTheWorldViewportInACorner) {
    const LayoutCase& c = GetParam();
    SceneObject* player = rt->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    const Vec2 start = player->GetTransform().Position().xy();
    rt->Input().SetAxis("Horizontal", c.corner.x);
    rt->Input().SetAxis("Vertical", c.corner.y);
    // At 1/50 s a step this is 8 s of walking, meant to be enough to reach a wall. The five frames
    // after letting go give the player and the camera time to settle.
    Run(400);
    rt->Input().SetAxis("Horizontal", 0.0f);
    rt->Input().SetAxis("Vertical", 0.0f);
    Run(5);
    const Vec2 at = player->GetTransform().Position().xy();
    ASSERT_EQ(rt->Scenes().ActiveSceneName(), c.level) << "walked out of the level";
    // Without this, a player who never moved would pass the viewport check simply by standing at
    // the start.
    ASSERT_GT(Length(at - start), 1.0f) << "the walk got nowhere";

    const SafeArea* area = SafeArea::Active(*rt);
    ASSERT_NE(area, nullptr);
    const float scale = Canvas::Of(area->GetObject())->ScaleFactor();
    const UiRect viewport = SafeArea::WorldViewportOf(*rt, c.screen);
    ASSERT_GT(viewport.width, 0.0f);
    ASSERT_GT(viewport.height, 0.0f);

    std::vector<std::string> pieces = {"HealthPanel",  "StaminaPanel", "FlashlightPanel",     "LightIndicator",
                                       "PauseButton",  "Toast",        "PhotoNotice",         "AchievementPopup",
                                       "ItemLabel",    "InventoryBar", "Volume Indicator UI", "InventoryButton",
                                       "PickupNotices"};
    // The touch controls are checked only in cases that turn them on, and their paths go through
    // the Pad object.
    if (c.touch)
        for (const char* b : {"Stick", "Run", "Interact", "Flashlight", "Inventory"})
            pieces.push_back(std::string("TouchControls/Pad/") + b);
    for (const std::string& piece : pieces) {
        SCOPED_TRACE(piece);
        const SceneObject* o = rt->Find("HUD/" + piece);
        ASSERT_NE(o, nullptr);
        const SafeAreaAnchor* anchor = AnchorOf(*o);
        ASSERT_NE(anchor, nullptr) << "not anchored to a band";
        const UiRect rect = RectTransform::ScreenRectOf(*o);
        // Band rectangles are in canvas units and the piece's rectangle is in pixels. At a scale
        // of 0.5, a band 100 units wide covers 50 pixels.
        EXPECT_TRUE(Inside(rect, area->BandRect(anchor->band).Scaled(scale)));
        EXPECT_FALSE(Overlap(rect, viewport));
    }

    const Camera* camera = Camera::Main(*rt);
    ASSERT_NE(camera, nullptr);
    const ViewTransform view = camera->View(c.screen);
    // The player's body (about half a unit across) wholly inside the viewport.
    const float r = 0.3f * view.PixelsPerUnit();
    // The position is the centre of the body, so the box checked below starts r to the left and
    // above and is 2r wide. At 50 pixels a unit, r is 15 and the box 30 pixels across.
    const Vec2 p = view.WorldToScreen(at);
    EXPECT_TRUE(Inside({p.x - r, p.y - r, 2 * r, 2 * r}, viewport))
        << "the player at " << p.x << "," << p.y << " of the screen";

    // A headless frame of this size draws the world in the same viewport (the window draws through the
    // same renderer, on the UI's screen size).
    SoftwareTarget target(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    ASSERT_TRUE(target.Ok());
    SdlPainter painter(target.Renderer());
    FrameRenderer frame(painter);
    frame.Render(*rt);
    // Compared without a tolerance: the frame and the HUD must arrive at the very same viewport,
    // not at two that are nearly equal.
    EXPECT_EQ(frame.LastView().ViewportMin(), viewport.Min());
    EXPECT_EQ(frame.LastView().ViewportSize(), viewport.Size());
}

// The sizes cover wide, 4:3 and tall screens. A corner of {1, 0} walks along one axis only, which
// still has to carry the player more than one unit.
INSTANTIATE_TEST_SUITE_P(
    Screens, HudLayout,
    ::testing::Values(LayoutCase{"Level2", {1280, 720}, false, {-1, -1}},
                      LayoutCase{"Level2", {640, 360}, false, {1, -1}},
                      LayoutCase{"Level2", {1024, 768}, false, {-1, -1}},
                      LayoutCase{"Level2", {720, 1280}, false, {1, -1}},
                      LayoutCase{"SecurityWing", {1280, 720}, true, {-1, -1}},
                      LayoutCase{"SecurityWing", {640, 360}, true, {-1, -1}},
                      LayoutCase{"SecurityWing", {1024, 768}, false, {-1, -1}},
                      LayoutCase{"SecurityWing", {720, 1280}, true, {-1, -1}},
                      LayoutCase{"PowerWing", {1280, 720}, true, {1, 0}}),
    Name);

}  // namespace
}  // namespace kep
