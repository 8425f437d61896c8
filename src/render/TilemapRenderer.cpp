/*
 * Turns the Tilemap on the same object into draw commands, without touching pixels itself. Emit
 * puts out the cells first, then the optional grid lines, then the outlines of merged rectangles,
 * so lines come after the tiles they belong on. For textured cells it also packs the neighbour
 * bits through TileLookAt, which the painter later uses to shade them.
 */
#include "render/TilemapRenderer.hpp"

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "physics/Tilemap.hpp"
#include "render/DrawList.hpp"
#include "render/TileLook.hpp"

namespace kep {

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
            // A cell without a palette entry gets plain magenta, left untinted so that no colour
            // or material can hide it.
            const Color c = entry ? Modulate(entry->color, tint) : Color{1.0f, 0.0f, 1.0f, 1.0f};
            // TileLookAt expects a cell that is not Empty, which the check above ensures; cells
            // lacking an entry take the flat branch even when textured is on.
            if (textured && entry)
                out.Tile(map->CellToWorld({col, row}), cellSize, c, TileLookAt(*map, col, row));
            else
                out.Rect(map->CellToWorld({col, row}), cellSize, 0.0f, c);
        }
    }
    const Vec2 origin = map->BottomLeft();
    const float width = static_cast<float>(map->Width()) * tile;
    const float height = static_cast<float>(map->Height()) * tile;
    if (showGrid && gridColor.a > 0.0f) {
        // One more line than there are columns closes the far side: 3 columns need lines at 0, 1,
        // 2 and 3.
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
