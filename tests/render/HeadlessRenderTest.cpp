#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "physics/Tilemap.hpp"
#include "render/Camera.hpp"
#include "render/DebugDraw.hpp"
#include "render/FrameRenderer.hpp"
#include "render/SdlPainter.hpp"
#include "render/SoftwareTarget.hpp"
#include "render/SpriteRenderer.hpp"
#include "render/WorldPainter.hpp"
#include "render/TilemapRenderer.hpp"
#include "ui/Canvas.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Image.hpp"
#include "ui/RectTransform.hpp"

namespace kep::test {
namespace {

// A 200x100 frame over a camera at the origin showing 10 units up and down: 10 pixels a unit,
// world (0, 0) at pixel (100, 50).
class HeadlessRenderTest : public ::testing::Test {
  protected:
    Runtime rt;
    SoftwareTarget target{200, 100};
    SdlPainter painter{target.Renderer()};
    FrameRenderer frame{painter};
    Camera* camera = nullptr;

    void SetUp() override {
        ASSERT_TRUE(target.Ok()) << target.Error();
        frame.showOverlayLegend = false;  // it would cover this small frame
        camera = &rt.CreateObject("Camera").AddComponent<Camera>();
        camera->backgroundColor = {0, 0, 1, 1};
    }
    SpriteRenderer& Sprite(Vec2 at, Vec2 size, Color color, int order = 0) {
        auto& r = rt.CreateObject("sprite").AddComponent<SpriteRenderer>();
        r.GetTransform().SetPosition(at);
        r.size = size;
        r.color = color;
        r.sortingOrder = order;
        return r;
    }
    void Render() {
        rt.Tick(1.0f / 60.0f);
        frame.Render(rt);
    }
    static void ExpectPixel(const SoftwareTarget& t, int x, int y, int r, int g, int b, int tolerance = 2) {
        const auto p = t.At(x, y);
        EXPECT_NEAR(p.r, r, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(p.g, g, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(p.b, b, tolerance) << "at " << x << "," << y;
    }
};

TEST_F(HeadlessRenderTest, DrawsSpritesWhereTheCameraPutsThemInSortOrder) {
    Sprite({2, 1}, {2, 2}, {1, 0, 0, 1}, 5);   // covers pixels x 110..130, y 30..50
    Sprite({3, 1}, {2, 2}, {0, 1, 0, 1}, -1);  // behind the red one where they overlap
    Render();
    ExpectPixel(target, 5, 5, 0, 0, 255);  // background
    ExpectPixel(target, 115, 40, 255, 0, 0);
    ExpectPixel(target, 125, 40, 255, 0, 0);  // overlap: red is in front
    ExpectPixel(target, 135, 40, 0, 255, 0);
    ExpectPixel(target, 115, 55, 0, 0, 255);  // below the squares
}

TEST_F(HeadlessRenderTest, CameraMoveShiftsTheWorld) {
    Sprite({0, 0}, {1, 1}, {1, 1, 1, 1});
    camera->GetTransform().SetPosition({-5, 0, 0});
    Render();
    ExpectPixel(target, 150, 50, 255, 255, 255);
    ExpectPixel(target, 100, 50, 0, 0, 255);
}

TEST_F(HeadlessRenderTest, TilesAreSquaresInTheirPaletteColours) {
    SceneObject& level = rt.CreateObject("Level");
    level.SetActive(false);
    auto& map = level.AddComponent<Tilemap>();
    map.rows = {"#.", ".."};
    map.palette = {{"#", TileKind::Wall, "wall", {1, 1, 0, 1}},
                   {".", TileKind::Floor, "floor", {0, 1, 1, 1}}};
    auto& tiles = level.AddComponent<TilemapRenderer>();
    tiles.showGrid = false;
    tiles.textured = false;  // the flat palette colours; the shaded look has tests of its own
    tiles.wallEdgeColor = Color::Clear();
    level.SetActive(true);
    Render();
    // The map's bottom-left is the origin: the wall tile spans x 0..1, y 1..2.
    ExpectPixel(target, 105, 35, 255, 255, 0);
    ExpectPixel(target, 115, 35, 0, 255, 255);
    ExpectPixel(target, 105, 45, 0, 255, 255);
    ExpectPixel(target, 95, 45, 0, 0, 255);
}

TEST_F(HeadlessRenderTest, UiDrawsOverTheWorldFadedByItsCanvasGroup) {
    Sprite({0, 0}, {20, 10}, {0, 0, 0, 1});  // black under the whole frame
    SceneObject& canvasObject = rt.CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.referenceResolution = {200, 100};
    SceneObject& panel = rt.CreateObject("Panel", &canvasObject);
    auto& rect = panel.AddComponent<RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {0, 0};
    rect.pivot = {0, 0};
    rect.anchoredPosition = {10, 10};
    rect.sizeDelta = {40, 20};
    panel.AddComponent<Image>().color = {1, 1, 1, 1};
    auto& group = panel.AddComponent<CanvasGroup>();
    Render();
    ExpectPixel(target, 20, 20, 255, 255, 255);
    ExpectPixel(target, 60, 20, 0, 0, 0);
    group.alpha = 0.5f;
    Render();
    ExpectPixel(target, 20, 20, 128, 128, 128, 3);
}

TEST_F(HeadlessRenderTest, OverlaysDrawOnlyWhileOnAndWritePng) {
    DebugDraw& debug = DebugDraw::Of(rt);
    rt.Tick(1.0f / 60.0f);
    debug.Circle("noise", {0, 0}, 3.0f, {1, 1, 1, 1}, 0.0f, true);
    frame.Render(rt);
    ExpectPixel(target, 100, 50, 0, 0, 255);  // off: nothing kept
    debug.SetOverlay("noise", true);
    rt.Tick(1.0f / 60.0f);
    debug.Circle("noise", {0, 0}, 3.0f, {1, 1, 1, 1}, 0.0f, true);
    frame.Render(rt);
    ExpectPixel(target, 100, 50, 255, 255, 255);
    const auto file = std::filesystem::temp_directory_path() / "kep_render_test_frame.png";
    std::filesystem::remove(file);
    ASSERT_TRUE(target.SavePng(file));
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace kep::test

namespace kep::test {
namespace {

// Width and height in pixels of the light ink of `text` drawn on a black frame of w x h pixels over a
// camera 6 units high each way, as world text or as fixed overlay text.
Vec2 InkOf(int w, int h, bool world, float sizePx, const char* text = "To the power wing (E)") {
    SoftwareTarget target{w, h};
    EXPECT_TRUE(target.Ok()) << target.Error();
    SdlPainter painter{target.Renderer()};
    ViewTransform view;
    view.orthographicSize = 6.0f;
    view.screenSize = {static_cast<float>(w), static_cast<float>(h)};
    painter.Clear({0, 0, 0, 1});
    DrawList list;
    if (world)
        list.WorldText({0, 0}, text, Color::White(), sizePx);
    else
        list.Text({0, 0}, text, Color::White(), sizePx);
    PaintDrawList(painter, list, view);
    int minX = w, maxX = -1, minY = h, maxY = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (target.At(x, y).r > 128) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    return maxX < 0 ? Vec2{} : Vec2{static_cast<float>(maxX - minX + 1), static_cast<float>(maxY - minY + 1)};
}

// Prompts and labels once kept their pixel size in a small window and covered the level there.
TEST(WorldTextTest, WorldTextCoversTheSameStretchOfTheLevelAtAnySizeAndOverlayTextKeepsItsPixels) {
    for (const float sizePx : {15.0f, 24.0f}) {
        const Vec2 big = InkOf(1280, 720, true, sizePx);
        const Vec2 small = InkOf(640, 360, true, sizePx);
        ASSERT_GT(big.x, 60.0f) << sizePx;
        EXPECT_NEAR(small.x / 30.0f, big.x / 60.0f, big.x / 60.0f * 0.12f) << sizePx << " px: the same width in world units";
        if (sizePx / 2 > kMinWorldTextPx + 2) {  // small glyphs round to whole rows
            EXPECT_NEAR(small.y / 30.0f, big.y / 60.0f, big.y / 60.0f * 0.2f) << sizePx << " px: the same height";
        }
    }
    // Fixed text (captions, overlay legends) is as many pixels wide in either window.
    EXPECT_NEAR(InkOf(640, 360, false, 15.0f).x, InkOf(1280, 720, false, 15.0f).x, 1.0f);
    // Phone-small: world text stops shrinking at the smallest readable size.
    const Vec2 tiny = InkOf(320, 180, true, 15.0f);
    EXPECT_NEAR(tiny.x, InkOf(1280, 720, false, kMinWorldTextPx).x, 1.0f);
}

TEST(WorldTextTest, TheScaleFollowsPixelsPerUnitDownToTheSmallestReadableSize) {
    struct Case {
        float sizePx, ppu, scale;
    };
    for (const Case& c : {Case{15, 60, 1}, Case{15, 120, 2}, Case{16, 30, 0.5f}, Case{12, 30, kMinWorldTextPx / 12},
                          Case{15, 0, kMinWorldTextPx / 15}, Case{15, NAN, 1}, Case{0, 30, 1}})
        EXPECT_FLOAT_EQ(WorldTextScale(c.sizePx, c.ppu), c.scale) << c.sizePx << " px at " << c.ppu;
}

}  // namespace
}  // namespace kep::test
