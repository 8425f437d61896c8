// How the world looks when drawn: shaded tiles, silhouettes that face where their object faces, and
// item icons, all read back from a headless frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "physics/Tilemap.hpp"
#include "render/Camera.hpp"
#include "render/DrawList.hpp"
#include "render/FrameRenderer.hpp"
#include "render/Glyphs.hpp"
#include "render/SdlPainter.hpp"
#include "render/SoftwareTarget.hpp"
#include "render/SpriteRenderer.hpp"
#include "render/TileLook.hpp"
#include "render/TilemapRenderer.hpp"
#include "ui/Canvas.hpp"
#include "ui/Image.hpp"
#include "ui/RectTransform.hpp"

namespace kep::test {
namespace {

constexpr Color kBackground{0, 0, 1, 1};

// A 240x240 frame, 80 pixels a unit, world (0, 0) at pixel (120, 120).
class LookTest : public ::testing::Test {
  protected:
    Runtime rt;
    SoftwareTarget target{240, 240};
    SdlPainter painter{target.Renderer()};
    FrameRenderer frame{painter};
    Camera* camera = nullptr;

    void SetUp() override {
        ASSERT_TRUE(target.Ok()) << target.Error();
        frame.showOverlayLegend = false;
        camera = &rt.CreateObject("Camera").AddComponent<Camera>();
        camera->orthographicSize = 1.5f;
        camera->backgroundColor = kBackground;
    }
    void Render() {
        rt.Tick(1.0f / 60.0f);
        frame.Render(rt);
    }
    static Vec2 Pixel(Vec2 world) { return {120.0f + world.x * 80.0f, 120.0f - world.y * 80.0f}; }
    [[nodiscard]] SoftwareTarget::Pixel At(Vec2 world) const {
        const Vec2 p = Pixel(world);
        return target.At(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    static int Brightness(SoftwareTarget::Pixel p) { return p.r + p.g + p.b; }
    static bool Near(SoftwareTarget::Pixel p, Color c, int tolerance = 4) {
        auto ch = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
        return std::abs(p.r - ch(c.r)) <= tolerance && std::abs(p.g - ch(c.g)) <= tolerance &&
               std::abs(p.b - ch(c.b)) <= tolerance;
    }
    // A map whose top-left cell is at world (-w/2, h/2), so the map is centred on the camera.
    TilemapRenderer& Map(std::vector<std::string> rows) {
        SceneObject& level = rt.CreateObject("Level");
        level.SetActive(false);
        const float w = static_cast<float>(rows[0].size());
        const float h = static_cast<float>(rows.size());
        level.GetTransform().SetPosition(Vec3{-w * 0.5f, -h * 0.5f, 0.0f});
        auto& map = level.AddComponent<Tilemap>();
        map.rows = std::move(rows);
        map.palette = {{"#", TileKind::Wall, "wall", {0.4f, 0.45f, 0.5f, 1}},
                       {".", TileKind::Floor, "floor", {0.5f, 0.5f, 0.5f, 1}}};
        auto& tiles = level.AddComponent<TilemapRenderer>();
        tiles.wallEdgeColor = Color::Clear();
        level.SetActive(true);
        return tiles;
    }
    SpriteRenderer& Figure(const std::string& icon, float degrees, Color color) {
        auto& r = rt.CreateObject(icon).AddComponent<SpriteRenderer>();
        r.icon = icon;
        r.size = {2.0f, 2.0f};
        r.color = color;
        r.GetTransform().SetRotation(degrees);
        return r;
    }
};

TEST_F(LookTest, AWallShadowsTheFloorBelowAndRightOfItAndIsLitAlongItsTop) {
    Map({"...", ".#.", "..."});
    Render();
    // Cells are a unit wide; the wall spans x -0.5..0.5, y -0.5..0.5.
    struct Case {
        const char* what;
        Vec2 shadowed;  // on the floor just past the wall's bottom or right edge
        Vec2 open;      // the same distance past its top or left edge
    };
    for (const Case& c :
         {Case{"below", {0.0f, -0.58f}, {0.0f, 0.58f}}, Case{"right", {0.58f, 0.0f}, {-0.58f, 0.0f}}}) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(Brightness(At(c.shadowed)), Brightness(At(c.open)) * 8 / 10);
    }
    EXPECT_GT(Brightness(At({0.0f, 0.47f})), Brightness(At({0.0f, 0.1f})) + 60) << "lit top edge";
    EXPECT_LT(Brightness(At({0.0f, -0.42f})), Brightness(At({0.0f, 0.1f}))) << "darker face at the bottom";
}

TEST_F(LookTest, FloorPatternVariesByTileAndStaysPutBetweenFrames) {
    TilemapRenderer& tiles = Map({"...", "...", "..."});
    Render();
    std::vector<int> first;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x) first.push_back(Brightness(target.At(x, y)));
    Render();
    std::vector<int> second;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x) second.push_back(Brightness(target.At(x, y)));
    EXPECT_EQ(first, second);
    // Tile centres are not all one shade, and no grid line crosses the middle of a tile row.
    std::vector<int> centres;
    for (float cx : {-1.0f, 0.0f, 1.0f})
        for (float cy : {-1.0f, 0.0f, 1.0f}) centres.push_back(Brightness(At({cx, cy})));
    EXPECT_NE(*std::min_element(centres.begin(), centres.end()),
              *std::max_element(centres.begin(), centres.end()));
    // The plain look, kept as the baseline, draws every floor tile in exactly its palette colour.
    tiles.textured = false;
    Render();
    for (float cx : {-1.0f, 0.0f, 1.0f}) EXPECT_TRUE(Near(At({cx + 0.3f, 0.2f}), {0.5f, 0.5f, 0.5f, 1}, 1));
}

// At a zoom and a camera position that fall between pixels, tiles snap to different widths; each
// must still be covered edge to edge.
TEST_F(LookTest, TilesLeaveNoSeamsAtAZoomBetweenWholePixels) {
    Map({"#....", ".....", "..#..", ".....", "....."});
    camera->orthographicSize = 1.3746f;  // 87.3 pixels a unit
    camera->GetTransform().SetPosition(Vec3{0.213f, -0.171f, 0.0f});
    Render();
    int seams = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x) {
            const auto p = target.At(x, y);
            seams += p.r + p.g + p.b < 40 || Near(p, kBackground, 8);
        }
    EXPECT_EQ(seams, 0);
}

// A tile drawn once into a picture and copied looks exactly as one painted straight onto the
// output (the path taken where a renderer has no offscreen textures), colour channels included.
TEST_F(LookTest, ATileCopiedFromItsPictureMatchesOnePaintedDirectly) {
    const Color colour{0.8f, 0.3f, 0.1f, 1.0f};
    const std::uint32_t look =
        tile_look::kWallAbove | tile_look::kWallLeft | (3u << tile_look::kVariantShift);
    const PixelRect direct{{10, 10}, {72, 72}};
    const PixelRect copied{{120, 10}, {72, 72}};
    painter.Clear(kBackground);
    PaintTileLook(painter, direct, look, colour);
    EXPECT_FALSE(painter.DrawPicture(7, copied));
    ASSERT_TRUE(painter.BeginPicture(7, copied, true));
    PaintTileLook(painter, {{0, 0}, copied.size}, look, colour);
    painter.EndPicture();
    EXPECT_TRUE(painter.DrawPicture(7, copied)) << "kept for the next copy";
    int differing = 0;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 72; ++x) {
            const auto a = target.At(10 + x, 10 + y);
            const auto b = target.At(120 + x, 10 + y);
            differing += std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(target.At(50, 70).r, target.At(50, 70).b) << "the tile's own colour, not its channels swapped";
}

TEST_F(LookTest, APictureStaysWhileFramesUseItAndGoesAfterASecondUnused) {
    const PixelRect r{{0, 0}, {8, 8}};
    ASSERT_TRUE(painter.BeginPicture(1, r, true));
    painter.EndPicture();
    EXPECT_FALSE(painter.DrawPicture(1, {{0, 0}, {9, 8}})) << "another size is another picture";
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(painter.DrawPicture(1, r)) << "frame " << i;
        painter.EndFrame();
    }
    for (int i = 0; i < 61; ++i) painter.EndFrame();
    EXPECT_FALSE(painter.DrawPicture(1, r));
}

// Where each figure's front shows a colour of its own, in its unit box (its nose along +x).
struct FrontMark {
    const char* name;
    Vec2 point;
    GlyphTone tone;
};
constexpr FrontMark kFronts[] = {{"player", {0.3f, 0.0f}, GlyphTone::Light},
                                 {"guard", {0.3f, 0.0f}, GlyphTone::Pale},
                                 {"sentry", {0.34f, 0.0f}, GlyphTone::Metal},
                                 {"wanderer", {0.3f, 0.1f}, GlyphTone::Warm},
                                 {"drone", {0.28f, 0.0f}, GlyphTone::Red}};

TEST_F(LookTest, EverySilhouetteShowsItsFrontAlongItsFacingWhenTurned) {
    const Color base{0.2f, 0.5f, 0.9f, 1.0f};
    for (const FrontMark& f : kFronts) {
        for (float degrees : {0.0f, 90.0f, 225.0f}) {
            SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(degrees));
            SpriteRenderer& figure = Figure(f.name, degrees, base);
            Render();
            const float a = degrees * 3.14159265f / 180.0f;
            const Vec2 front{(f.point.x * std::cos(a) - f.point.y * std::sin(a)) * 2.0f,
                             (f.point.x * std::sin(a) + f.point.y * std::cos(a)) * 2.0f};
            const Color mark = GlyphColor(f.tone, base);
            EXPECT_TRUE(Near(At(front), mark));
            EXPECT_FALSE(Near(At(front * -1.0f), mark)) << "the back shows the front's mark";
            rt.DestroyImmediate(figure.GetObject());
        }
    }
}

// The colour-blind palette leaves colours to the alert markers; the figures differ by outline alone.
TEST_F(LookTest, SilhouettesInOneColourStillDifferByShape) {
    std::vector<std::vector<bool>> masks;
    for (const FrontMark& f : kFronts) {
        SpriteRenderer& figure = Figure(f.name, 0.0f, {0.5f, 0.5f, 0.5f, 1});
        Render();
        std::vector<bool> mask;
        for (int y = 40; y < 200; y += 2)
            for (int x = 40; x < 200; x += 2) mask.push_back(!Near(target.At(x, y), kBackground, 1));
        masks.push_back(std::move(mask));
        rt.DestroyImmediate(figure.GetObject());
    }
    for (std::size_t i = 0; i < masks.size(); ++i)
        for (std::size_t j = i + 1; j < masks.size(); ++j) {
            int differ = 0;
            for (std::size_t k = 0; k < masks[i].size(); ++k) differ += masks[i][k] != masks[j][k];
            EXPECT_GT(differ, static_cast<int>(masks[i].size()) / 20)
                << kFronts[i].name << " vs " << kFronts[j].name;
        }
}

TEST_F(LookTest, APickupDrawsItsIconAndFallsBackToItsLetterForAnUnknownName) {
    struct Case {
        const char* icon;
        bool drawn;
    };
    for (const Case& c :
         {Case{"battery", true}, Case{"Medkit", true}, Case{"no-such-icon", false}, Case{"", false}}) {
        SCOPED_TRACE(c.icon);
        SceneObject& o = rt.CreateObject("Pickup");
        auto& r = o.AddComponent<SpriteRenderer>();
        r.icon = c.icon;
        r.label = "B";
        r.color = {0.9f, 0.7f, 0.25f, 1};
        DrawList list;
        BuildDrawList(rt, list);
        bool letter = false;
        bool polygons = false;
        for (const DrawCommand& d : list.Commands()) {
            letter |= d.kind == DrawKind::Text && d.text == "B";
            polygons |= d.kind == DrawKind::Polygon;
        }
        EXPECT_EQ(letter, !c.drawn);
        EXPECT_EQ(polygons, c.drawn);
        rt.DestroyImmediate(o);
    }
}

TEST_F(LookTest, AnInventoryImageNamingAnIconDrawsItAndAnyOtherNameAPlainTile) {
    SceneObject& canvasObject = rt.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>().referenceResolution = {240, 240};
    Image* images[2] = {};
    for (int i = 0; i < 2; ++i) {
        SceneObject& slot = rt.CreateObject("Slot", &canvasObject);
        auto& rect = slot.AddComponent<RectTransform>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {0, 0};
        rect.pivot = {0, 0};
        rect.anchoredPosition = {20.0f + 120.0f * static_cast<float>(i), 80};
        rect.sizeDelta = {80, 80};
        images[i] = &slot.AddComponent<Image>();
        images[i]->color = {0.1f, 0.8f, 0.3f, 1};
    }
    images[0]->sprite = "medkit";
    images[1]->sprite = "unknown thing";
    Render();
    // The medkit's red cross at the middle of its slot; the unknown one filled in the item's colour.
    const int y = 120;
    EXPECT_TRUE(Near(target.At(60, y), GlyphColor(GlyphTone::Red, images[0]->color)));
    EXPECT_TRUE(Near(target.At(180, y), images[1]->color));
    EXPECT_TRUE(Near(target.At(144, y - 36), images[1]->color));
}

// Every item the game ships names an icon that exists, so none shows as a bare tile by a typo.
TEST(ShippedLook, EveryItemAndPickupNamesAKnownIcon) {
    // The value of the first `"field": "..."` in a file, if there is one.
    auto valueOf = [](const std::string& s, const std::string& field, std::string& value) {
        const std::string key = "\"" + field + "\": \"";
        const std::size_t at = s.find(key);
        if (at == std::string::npos) return false;
        const std::size_t start = at + key.size();
        value = s.substr(start, s.find('"', start) - start);
        return true;
    };
    int checked = 0;
    // Item records name it in "Icon", pickups' sprite renderers in "icon".
    for (const auto& [folder, field] : {std::pair{"content/items", "Icon"}, std::pair{"content/prefabs", "icon"}}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            const bool isItem = s.find("\"IconColor\"") != std::string::npos;
            const bool isPickup = s.find("\"ItemPicker\"") != std::string::npos;
            std::string icon;
            const bool named = valueOf(s, field, icon);
            if (isItem || isPickup) {
                EXPECT_TRUE(named) << entry.path() << " names no icon";
            }
            if (named) {
                EXPECT_NE(FindGlyph(icon), nullptr) << entry.path() << ": " << icon;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace kep::test
