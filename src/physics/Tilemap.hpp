#pragma once
// A grid level written as text: `rows` of symbols, the first row at the top, each symbol looked up in
// `palette`. Wall tiles become static box colliders on `wallLayer`, merged greedily into maximal
// rectangles (scanning rows top to bottom, a run of walls along a row is widened first, then
// extended down while the rows below match), one child object with a BoxCollider2D per rectangle
// under a "Walls" child of the tilemap's object, so queries return ordinary colliders.
//
// The map is axis-aligned: its bottom-left corner is the object's position plus `origin`, its tiles
// are `tileSize` world units wide; the object's rotation and scale are not applied to it. Columns
// count from the left, rows from the top. Rows shorter than the longest are padded with Empty tiles.
// A symbol missing from the palette is logged as an error naming its cell and read as floor.
//
// The grid and its walls are built when the component is first enabled, again on enable if a field
// changed meanwhile, and by Rebuild(). Disabling the component switches its walls off.
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Vec.hpp"
#include "physics/Collider2D.hpp"

namespace kep {

enum class TileKind { Floor, Wall, Empty };

struct TilePaletteEntry {
    std::string symbol;  // one character
    TileKind kind = TileKind::Floor;
    std::string name;  // free-form, for the renderer
    Color color = Color::White();
    friend bool operator==(const TilePaletteEntry&, const TilePaletteEntry&) = default;
};

struct TileCell {
    int col = 0;
    int row = 0;  // from the top
    friend bool operator==(const TileCell&, const TileCell&) = default;
};

// Cells [col, col + width) x [row, row + height), rows counted from the top.
struct TileRect {
    int col = 0;
    int row = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const TileRect&, const TileRect&) = default;
};

class Tilemap : public Behaviour {
  public:
    std::vector<std::string> rows;
    std::vector<TilePaletteEntry> palette = DefaultPalette();
    float tileSize = 1.0f;
    Vec2 origin{0.0f, 0.0f};
    // "Obstacles", so the grid scan of the pathfinding package sees walls without extra set-up.
    int wallLayer = 16;

    // '#' wall, '.' floor, ' ' empty.
    [[nodiscard]] static std::vector<TilePaletteEntry> DefaultPalette();

    // Re-reads the fields and replaces the wall colliders.
    void Rebuild();

    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }
    [[nodiscard]] bool InBounds(TileCell cell) const {
        return cell.col >= 0 && cell.row >= 0 && cell.col < _width && cell.row < _height;
    }
    // Empty outside the map.
    [[nodiscard]] TileKind TileAt(int col, int row) const;
    [[nodiscard]] TileKind TileAt(TileCell cell) const { return TileAt(cell.col, cell.row); }
    // The palette entry of a cell; null outside the map, for padding and for unknown symbols.
    [[nodiscard]] const TilePaletteEntry* EntryAt(int col, int row) const;
    [[nodiscard]] bool IsWall(TileCell cell) const { return TileAt(cell) == TileKind::Wall; }

    // The cell holding a world point (possibly outside the map); points on a shared edge go to the
    // cell to the right and above.
    [[nodiscard]] TileCell WorldToCell(Vec2 world) const;
    // The centre of a cell in world units.
    [[nodiscard]] Vec2 CellToWorld(TileCell cell) const;
    [[nodiscard]] Vec2 BottomLeft() const;
    [[nodiscard]] Bounds2D RectBounds(const TileRect& rect) const;

    [[nodiscard]] const std::vector<TileRect>& MergedRectangles() const { return _rects; }
    // The object holding the wall colliders; null before the first build.
    [[nodiscard]] SceneObject* WallsRoot() const { return _wallsRoot.Get(); }

    void OnEnable() override;
    void OnDisable() override;

  private:
    void Parse();
    void Merge();
    void BuildWalls();
    [[nodiscard]] bool FieldsChangedSinceBuild() const;
    [[nodiscard]] int CellIndex(int col, int row) const;

    int _width = 0;
    int _height = 0;
    float _tileSize = 1.0f;   // tileSize as used (a bad value reads as 1)
    std::vector<int> _cells;  // palette index per cell, row-major from the top; -1 padding, -2 unknown
    std::vector<TileRect> _rects;
    Ref<SceneObject> _wallsRoot;
    bool _built = false;

    // The fields the current build was made from.
    std::vector<std::string> _builtRows;
    std::vector<TilePaletteEntry> _builtPalette;
    float _builtTileSize = 0.0f;
    Vec2 _builtOrigin;
    int _builtWallLayer = 0;
};

}  // namespace kep
