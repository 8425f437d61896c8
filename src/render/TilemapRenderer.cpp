#include "render/TilemapRenderer.hpp"

#include <cstdint>

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "physics/Tilemap.hpp"
#include "render/DrawList.hpp"

namespace kep {
namespace {

// A number in [0, 1) from a cell and a salt, the same every frame.
float CellNoise(int col, int row, std::uint32_t salt) {
    std::uint32_t h = static_cast<std::uint32_t>(col) * 0x8da6b343u ^ static_cast<std::uint32_t>(row) * 0xd8163841u ^
                      salt * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.2f};

// Light falls from the top left: a wall's top and left edges catch it, its bottom shows a darker
// face, and the floor right of and below a wall lies in its shadow. Floors get a bevelled edge and,
// on some tiles, a scuff, so a room reads as tiles without a grid.
void EmitTexturedTile(const Tilemap& map, int col, int row, Color c, Vec2 center, float tile, DrawList& out) {
    const float half = tile * 0.5f;
    const Vec2 top{center.x, center.y + half};
    const Vec2 left{center.x - half, center.y};
    auto strip = [&](Vec2 edgeMid, Vec2 inward, float depth, Color color) {
        // A band `depth` deep along one edge; `inward` is the unit step into the tile.
        const bool across = inward.x == 0.0f;
        const Vec2 size = across ? Vec2{tile, depth} : Vec2{depth, tile};
        out.Rect(edgeMid + inward * (depth * 0.5f), size, 0.0f, color);
    };
    const float n = CellNoise(col, row, 1);
    if (map.TileAt(col, row) == TileKind::Wall) {
        out.Rect(center, {tile, tile}, 0.0f, Shade(c, (n - 0.5f) * 0.03f));
        if (map.TileAt(col, row - 1) != TileKind::Wall) strip(top, {0.0f, -1.0f}, tile * 0.14f, Shade(c, -0.4f));
        if (map.TileAt(col - 1, row) != TileKind::Wall) strip(left, {1.0f, 0.0f}, tile * 0.08f, Shade(c, -0.2f));
        if (map.TileAt(col, row + 1) != TileKind::Wall)
            strip({center.x, center.y - half}, {0.0f, 1.0f}, tile * 0.24f, Shade(c, 0.4f));
        return;
    }
    out.Rect(center, {tile, tile}, 0.0f, Shade(c, (n - 0.5f) * 0.1f));
    strip({center.x, center.y - half}, {0.0f, 1.0f}, tile * 0.04f, Shade(c, 0.09f));
    strip({center.x + half, center.y}, {-1.0f, 0.0f}, tile * 0.04f, Shade(c, 0.09f));
    const float scuff = CellNoise(col, row, 2);
    if (scuff < 0.3f) {
        const Vec2 at{center.x + (CellNoise(col, row, 3) - 0.5f) * tile * 0.5f,
                      center.y + (CellNoise(col, row, 4) - 0.5f) * tile * 0.5f};
        out.Rect(at, {tile * (0.1f + scuff * 0.4f), tile * 0.06f}, scuff * 600.0f, Shade(c, 0.12f));
    }
    const bool wallAbove = map.TileAt(col, row - 1) == TileKind::Wall;
    const bool wallLeft = map.TileAt(col - 1, row) == TileKind::Wall;
    // Two bands, so the shadow is darkest against the wall.
    if (wallAbove) {
        strip(top, {0.0f, -1.0f}, tile * 0.32f, kShadow);
        strip(top, {0.0f, -1.0f}, tile * 0.14f, kShadow);
    }
    if (wallLeft) {
        strip(left, {1.0f, 0.0f}, tile * 0.26f, kShadow);
        strip(left, {1.0f, 0.0f}, tile * 0.11f, kShadow);
    }
    if (!wallAbove && !wallLeft && map.TileAt(col - 1, row - 1) == TileKind::Wall)
        out.Rect({center.x - half + tile * 0.13f, center.y + half - tile * 0.16f}, {tile * 0.26f, tile * 0.32f}, 0.0f,
                 kShadow);
}

}  // namespace

void TilemapRenderer::Reflect(TypeBuilder<TilemapRenderer>& t) {
    t.Base<Renderer>();
    t.Field("color", &TilemapRenderer::color);
    t.Field("showGrid", &TilemapRenderer::showGrid);
    t.Field("gridColor", &TilemapRenderer::gridColor);
    t.Field("wallEdgeColor", &TilemapRenderer::wallEdgeColor);
    t.Field("textured", &TilemapRenderer::textured);
}

// Floors and walls sit under everything else by default.
TilemapRenderer::TilemapRenderer() {
    sortingLayerName = "Ground";
}

void TilemapRenderer::Emit(DrawList& out) const {
    const Tilemap* map = GetComponent<Tilemap>();
    if (!map || map->Width() <= 0 || map->Height() <= 0) return;
    const Color tint = Modulate(color, MaterialColor());
    const float tile = map->tileSize > 0.0f ? map->tileSize : 1.0f;
    const Vec2 cellSize{tile, tile};
    for (int row = 0; row < map->Height(); ++row) {
        for (int col = 0; col < map->Width(); ++col) {
            const TileKind kind = map->TileAt(col, row);
            if (kind == TileKind::Empty) continue;
            const TilePaletteEntry* entry = map->EntryAt(col, row);
            const Color c = entry ? Modulate(entry->color, tint) : Color{1.0f, 0.0f, 1.0f, 1.0f};
            if (textured && entry)
                EmitTexturedTile(*map, col, row, c, map->CellToWorld({col, row}), tile, out);
            else
                out.Rect(map->CellToWorld({col, row}), cellSize, 0.0f, c);
        }
    }
    const Vec2 origin = map->BottomLeft();
    const float width = static_cast<float>(map->Width()) * tile;
    const float height = static_cast<float>(map->Height()) * tile;
    if (showGrid && gridColor.a > 0.0f) {
        for (int col = 0; col <= map->Width(); ++col) {
            const float x = origin.x + static_cast<float>(col) * tile;
            out.Line({x, origin.y}, {x, origin.y + height}, gridColor, 1.0f);
        }
        for (int row = 0; row <= map->Height(); ++row) {
            const float y = origin.y + static_cast<float>(row) * tile;
            out.Line({origin.x, y}, {origin.x + width, y}, gridColor, 1.0f);
        }
    }
    if (wallEdgeColor.a > 0.0f) {
        for (const TileRect& rect : map->MergedRectangles()) {
            const Bounds2D b = map->RectBounds(rect);
            out.RectOutline(b.center, b.Size(), 0.0f, wallEdgeColor, 2.0f);
        }
    }
}

}  // namespace kep
