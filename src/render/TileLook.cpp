/*
 * Boils the appearance of a map cell down to one integer and paints a tile from that integer and a
 * colour. The first half reads the map's neighbouring cells and sets bits; the second half works
 * on pixels and has no access to the map. WorldPainter keys its cached pictures by the same two
 * values, so whatever changes the drawing must show up in the look or the colour.
 */
#include "render/TileLook.hpp"

#include "physics/Tilemap.hpp"
#include "render/DrawList.hpp"
#include "render/SdlPainter.hpp"

namespace kep {
namespace {

// A number in [0, 1) from a cell and a salt.
float CellNoise(int col, int row, std::uint32_t salt) {
    std::uint32_t h = static_cast<std::uint32_t>(col) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(row) * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Sixteen bits over 65536 stop just short of 1, so a product with kVariants truncates to 7 at
    // most: 0.99 * 8 is 7.92.
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.2f};

}  // namespace

std::uint32_t TileLookAt(const Tilemap& map, int col, int row) {
    using namespace tile_look;
    auto wall = [&](int c, int r) { return map.TileAt(c, r) == TileKind::Wall; };
    std::uint32_t look = 0;
    if (wall(col, row)) look |= kWall;
    if (wall(col, row - 1)) look |= kWallAbove;
    if (wall(col - 1, row)) look |= kWallLeft;
    if (wall(col, row + 1)) look |= kWallBelow;
    if (wall(col - 1, row - 1)) look |= kWallAboveLeft;
    const auto variant = static_cast<std::uint32_t>(CellNoise(col, row, 1) * static_cast<float>(kVariants));
    return look | (variant << kVariantShift);
}

void PaintTileLook(SdlPainter& painter, const PixelRect& rect, std::uint32_t look, Color c) {
    using namespace tile_look;
    const float w = rect.size.x;
    const float h = rect.size.y;
    const Vec2 o = rect.min;
    auto top = [&](float share, Color color) { painter.FillRect({o, {w, h * share}}, color); };
    auto left = [&](float share, Color color) { painter.FillRect({o, {w * share, h}}, color); };
    auto bottom = [&](float share, Color color) {
        painter.FillRect({{o.x, o.y + h * (1.0f - share)}, {w, h * share}}, color);
    };
    auto right = [&](float share, Color color) {
        painter.FillRect({{o.x + w * (1.0f - share), o.y}, {w * share, h}}, color);
    };
    const std::uint32_t variant = (look >> kVariantShift) % kVariants;
    const float n = (static_cast<float>(variant) + 0.5f) / static_cast<float>(kVariants);
    if ((look & kWall) != 0) {
        painter.FillRect(rect, Shade(c, (n - 0.5f) * 0.03f));
        // Edges are drawn only towards cells that are not walls, over the base fill, so adjoining
        // walls read as one block.
        if ((look & kWallAbove) == 0) top(0.14f, Shade(c, -0.4f));
        if ((look & kWallLeft) == 0) left(0.08f, Shade(c, -0.2f));
        if ((look & kWallBelow) == 0) bottom(0.24f, Shade(c, 0.4f));
        return;
    }
    painter.FillRect(rect, Shade(c, (n - 0.5f) * 0.1f));
    bottom(0.04f, Shade(c, 0.09f));
    right(0.04f, Shade(c, 0.09f));
    // Three variants in eight carry a scuff, placed and sized by the variant.
    if (variant % 3 == 0) {
        // Variants 0, 3 and 6 get here: along is 0.2, 0.41 or 0.62, with 0 and 6 lying flat and 3
        // upright.
        const float along = 0.2f + 0.07f * static_cast<float>(variant);
        const bool flat = variant % 2 == 0;
        const Vec2 size = flat ? Vec2{w * 0.16f, h * 0.05f} : Vec2{w * 0.05f, h * 0.16f};
        painter.FillRect({{o.x + w * along, o.y + h * (0.75f - along * 0.6f)}, size}, Shade(c, 0.12f));
    }
    // Two bands, so the shadow is darkest against the wall.
    if ((look & kWallAbove) != 0) {
        top(0.32f, kShadow);
        top(0.14f, kShadow);
    }
    if ((look & kWallLeft) != 0) {
        left(0.26f, kShadow);
        left(0.11f, kShadow);
    }
    // With a wall only on the diagonal neither band is drawn, so this patch carries the shadow
    // around the corner; it matches the wider bands' width and height.
    if ((look & (kWallAbove | kWallLeft)) == 0 && (look & kWallAboveLeft) != 0)
        painter.FillRect({o, {w * 0.26f, h * 0.32f}}, kShadow);
}

}  // namespace kep
