/*
 * Turns rows of text into a grid of palette indices and then into box colliders. Rebuild copies
 * the public fields, then runs Parse, Merge and BuildWalls in that order, each working on what the
 * one before left: cells, then rectangles, then child objects. Lookups and coordinate conversions
 * read the copies and parsed values, so edits to the public fields do not reach them until the
 * next build.
 */
#include "physics/Tilemap.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "physics/BoxCollider2D.hpp"

namespace kep {
namespace {
// Both are negative so they can share `_cells` with palette indices, which start at 0; EntryAt
// tells them apart by sign alone.
constexpr int kPadding = -1;
constexpr int kUnknown = -2;
// A level with a systematic typo would otherwise flood the log.
constexpr int kMaxUnknownReports = 10;
}  // namespace

std::vector<TilePaletteEntry> Tilemap::DefaultPalette() {
    return {
        {"#", TileKind::Wall, "wall", Color{0.30f, 0.32f, 0.38f, 1.0f}},
        {".", TileKind::Floor, "floor", Color{0.78f, 0.78f, 0.72f, 1.0f}},
        {" ", TileKind::Empty, "empty", Color::Clear()},
    };
}

void Tilemap::OnEnable() {
    // An empty `_wallsRoot` forces a build too, since there are no walls to switch on; otherwise
    // the existing ones are reused.
    if (!_built || FieldsChangedSinceBuild() || !_wallsRoot)
        Rebuild();
    else if (SceneObject* root = _wallsRoot.Get())
        root->SetActive(true);
}

void Tilemap::OnDisable() {
    if (SceneObject* root = _wallsRoot.Get()) root->SetActive(false);
}

bool Tilemap::FieldsChangedSinceBuild() const {
    return rows != _builtRows || palette != _builtPalette || tileSize != _builtTileSize ||
           origin != _builtOrigin || wallLayer != _builtWallLayer;
}

void Tilemap::Rebuild() {
    // Copied before parsing because the cells hold indices into `_builtPalette`; reordering
    // `palette` later would otherwise change what built cells mean.
    _builtRows = rows;
    _builtPalette = palette;
    _builtTileSize = tileSize;
    _builtOrigin = origin;
    _builtWallLayer = wallLayer;
    _built = true;
    Parse();
    Merge();
    BuildWalls();
}

void Tilemap::Parse() {
    const std::string& name = GetObject().Name();
    _tileSize = tileSize;
    // Written as a negated comparison so that NaN fails it as well as zero and negatives; infinity
    // is caught by isfinite.
    if (!(_tileSize > 0.0f) || !std::isfinite(_tileSize)) {
        Log::Error("Tilemap '" + name + "': tileSize must be positive, got " + std::to_string(tileSize) +
                   "; using 1");
        _tileSize = 1.0f;
    }

    std::array<int, 256> lookup;
    lookup.fill(kUnknown);
    for (std::size_t i = 0; i < _builtPalette.size(); ++i) {
        const std::string& symbol = _builtPalette[i].symbol;
        if (symbol.size() != 1) {
            Log::Error("Tilemap '" + name + "': palette symbol \"" + symbol +
                       "\" must be exactly one character; the entry is ignored");
            continue;
        }
        // The cast keeps bytes above 127 from becoming negative indices where char is signed.
        int& slot = lookup[static_cast<unsigned char>(symbol[0])];
        if (slot != kUnknown) {
            Log::Warning("Tilemap '" + name + "': palette symbol '" + symbol +
                         "' appears twice; the first is used");
            continue;
        }
        slot = static_cast<int>(i);
    }

    _height = static_cast<int>(_builtRows.size());
    _width = 0;
    for (const std::string& row : _builtRows) _width = std::max(_width, static_cast<int>(row.size()));
    // Cells start as padding, so the loop below only writes where a row has text: rows "###" and
    // "#" give a width of 3 and leave two padding cells in the second row.
    _cells.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), kPadding);
    int unknown = 0;
    for (int r = 0; r < _height; ++r) {
        const std::string& row = _builtRows[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const char symbol = row[static_cast<std::size_t>(c)];
            const int index = lookup[static_cast<unsigned char>(symbol)];
            // The count goes on past the limit so the summary below can give the rest: 14 unknown
            // tiles make 10 messages and a summary of 4.
            if (index == kUnknown && ++unknown <= kMaxUnknownReports) {
                Log::Error("Tilemap '" + name + "': unknown tile symbol '" + std::string(1, symbol) +
                           "' at column " + std::to_string(c) + ", row " + std::to_string(r) +
                           "; read as floor");
            }
            _cells[static_cast<std::size_t>(r * _width + c)] = index;
        }
    }
    if (unknown > kMaxUnknownReports) {
        Log::Error("Tilemap '" + name + "': " + std::to_string(unknown - kMaxUnknownReports) +
                   " more unknown tile symbols read as floor");
    }
}

int Tilemap::CellIndex(int col, int row) const {
    if (col < 0 || row < 0 || col >= _width || row >= _height) return kPadding;
    return _cells[static_cast<std::size_t>(row * _width + col)];
}

TileKind Tilemap::TileAt(int col, int row) const {
    const int index = CellIndex(col, row);
    if (index == kPadding) return TileKind::Empty;
    if (index == kUnknown) return TileKind::Floor;
    return _builtPalette[static_cast<std::size_t>(index)].kind;
}

const TilePaletteEntry* Tilemap::EntryAt(int col, int row) const {
    const int index = CellIndex(col, row);
    return index >= 0 ? &_builtPalette[static_cast<std::size_t>(index)] : nullptr;
}

void Tilemap::Merge() {
    _rects.clear();
    std::vector<char> taken(_cells.size(), 0);
    // TileAt gives Empty outside the grid, so `taken` is not indexed for a cell out of range.
    auto free = [&](int c, int r) {
        return TileAt(c, r) == TileKind::Wall && !taken[static_cast<std::size_t>(r * _width + c)];
    };
    for (int r = 0; r < _height; ++r) {
        for (int c = 0; c < _width; ++c) {
            if (!free(c, r)) continue;
            // Width is settled before height, so a wide run is not narrowed to reach further down.
            // Rows "###" over "##." give {0, 0, 3, 1} and then {0, 1, 2, 1}, since the third cell
            // of the second row stops the first rectangle.
            int width = 1;
            while (c + width < _width && free(c + width, r)) ++width;
            int height = 1;
            for (; r + height < _height; ++height) {
                bool whole = true;
                for (int x = c; x < c + width && whole; ++x) whole = free(x, r + height);
                if (!whole) break;
            }
            for (int y = r; y < r + height; ++y)
                for (int x = c; x < c + width; ++x) taken[static_cast<std::size_t>(y * _width + x)] = 1;
            _rects.push_back({c, r, width, height});
        }
    }
}

void Tilemap::BuildWalls() {
    Runtime& rt = GetRuntime();
    if (SceneObject* old = _wallsRoot.Get()) {
        old->SetActive(false);  // out of physics now; the object goes at the end of the frame
        rt.Destroy(*old);
    }
    SceneObject& root = rt.CreateObject("Walls", &GetObject());
    root.SetLayer(wallLayer);
    // Rebuild may run while the component is disabled; the new walls then stay off until OnEnable
    // switches the root on.
    if (!IsActiveAndEnabled()) root.SetActive(false);
    _wallsRoot = root;
    for (const TileRect& rect : _rects) {
        SceneObject& wall = rt.CreateObject("Wall", &root);
        // Configured while switched off, so the collider is built once, at its real size.
        wall.SetActive(false);
        wall.SetLayer(wallLayer);
        const Bounds2D bounds = RectBounds(rect);
        wall.GetTransform().SetLocalPosition(bounds.center - GetTransform().Position().xy());
        auto& box = wall.AddComponent<BoxCollider2D>();
        box.size = bounds.Size();
        wall.SetActive(true);
    }
}

Vec2 Tilemap::BottomLeft() const {
    return GetTransform().Position().xy() + _builtOrigin;
}

TileCell Tilemap::WorldToCell(Vec2 world) const {
    const Vec2 local = (world - BottomLeft()) / _tileSize;
    // Floor, because a plain cast rounds towards zero and would put -0.5 in column 0 instead of
    // -1.
    const int col = static_cast<int>(std::floor(local.x));
    const int fromBottom = static_cast<int>(std::floor(local.y));
    // Rows count from the top but y grows upwards, so the row is mirrored: in a map 3 high, a
    // point 0.2 tiles above the bottom has `fromBottom` 0 and lands in row 2.
    return {col, _height - 1 - fromBottom};
}

Vec2 Tilemap::CellToWorld(TileCell cell) const {
    const float fromBottom = static_cast<float>(_height - 1 - cell.row);
    return BottomLeft() +
           Vec2{(static_cast<float>(cell.col) + 0.5f) * _tileSize, (fromBottom + 0.5f) * _tileSize};
}

Bounds2D Tilemap::RectBounds(const TileRect& rect) const {
    const Vec2 extents{static_cast<float>(rect.width) * _tileSize * 0.5f,
                       static_cast<float>(rect.height) * _tileSize * 0.5f};
    // Height of the top edge above the map's bottom. In a map 4 high with tiles of 1, a rectangle
    // at row 1 with height 2 has its top at 3 and its centre at 2.
    const float top = static_cast<float>(_height - rect.row) * _tileSize;
    const Vec2 center =
        BottomLeft() + Vec2{static_cast<float>(rect.col) * _tileSize + extents.x, top - extents.y};
    return {center, extents};
}

}  // namespace kep
