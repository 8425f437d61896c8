#pragma once
// One scanned state of a grid graph: which nodes are walkable, where they are in the world, and which
// nodes reach which. Immutable once built, so searches on worker threads share it without locks; a
// rescan builds a new one and swaps it in (GridGraph), while searches already running finish on the old.
//
// Nodes are numbered y * width + x, x to the right and y upwards, node 0 at the bottom-left. Moves go
// to the 8 neighbours: a straight step costs 1 and a diagonal step sqrt(2), and a diagonal step needs
// both straight nodes beside it walkable, so paths never cut a wall corner. Costs are in node units;
// world lengths are costs times the node size.
#include <cstdint>
#include <vector>

#include "engine/Vec.hpp"

namespace kep {

// Node (x, y) has its centre at origin + ((x + 0.5) * nodeSize, (y + 0.5) * nodeSize), at depth z.
struct GridGeometry {
    Vec2 origin{0.0f, 0.0f};  // bottom-left corner of node (0, 0)
    float nodeSize = 1.0f;
    float z = 0.0f;
};

struct GridPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const GridPoint&, const GridPoint&) = default;
};

class GridData {
public:
    static constexpr float kDiagonalCost = 1.41421356237f;

    static constexpr int kMaxLandmarks = 32;

    // `walkable` holds width * depth entries in node order (non-zero: walkable); missing entries read
    // as blocked. Width and depth must be positive (callers validate data first). `landmarks` > 0
    // also stores that many nodes' exact distances to every node, for a sharper search heuristic.
    GridData(int width, int depth, const std::vector<std::uint8_t>& walkable, GridGeometry geometry = {},
             int landmarks = 0);

    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Depth() const { return _depth; }
    [[nodiscard]] int NodeCount() const { return _width * _depth; }
    [[nodiscard]] const GridGeometry& Geometry() const { return _geometry; }
    [[nodiscard]] int WalkableCount() const { return _walkableCount; }

    [[nodiscard]] bool InBounds(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _depth; }
    [[nodiscard]] int Index(int x, int y) const { return y * _width + x; }
    [[nodiscard]] GridPoint PointOf(int node) const { return {node % _width, node / _width}; }
    // False off the grid.
    [[nodiscard]] bool Walkable(int x, int y) const { return InBounds(x, y) && _cells[Padded(x, y)] != 0; }
    [[nodiscard]] bool Walkable(int node) const { return _cells[ToPadded(node)] != 0; }

    // The node whose square holds the point; may lie off the grid.
    [[nodiscard]] GridPoint WorldToGrid(Vec2 world) const;
    [[nodiscard]] Vec3 NodePosition(int node) const;

    // Walkable nodes with the same non-zero label reach each other; blocked nodes have label 0.
    [[nodiscard]] int Component(int node) const { return _components[static_cast<std::size_t>(node)]; }
    [[nodiscard]] bool Connected(int a, int b) const { return Component(a) != 0 && Component(a) == Component(b); }

    // The walkable node nearest to `world` among those whose centre lies within `maxDistance` world
    // units; nodes of component `preferComponent` (when non-zero) win over nearer ones of other
    // components. Ties go to the lower node number. -1 when there is none.
    [[nodiscard]] int NearestWalkable(Vec2 world, float maxDistance, int preferComponent = 0) const;

    // ---- the padded layout searches use: a ring of blocked cells round the grid removes bounds checks ----
    [[nodiscard]] int Stride() const { return _width + 2; }
    [[nodiscard]] const std::uint8_t* Cells() const { return _cells.data(); }
    [[nodiscard]] int PaddedCount() const { return static_cast<int>(_cells.size()); }
    [[nodiscard]] int Padded(int x, int y) const { return (y + 1) * Stride() + x + 1; }
    [[nodiscard]] int ToPadded(int node) const { return Padded(node % _width, node / _width); }
    [[nodiscard]] int FromPadded(int cell) const { return Index(cell % Stride() - 1, cell / Stride() - 1); }

    // Precomputed jumps for jump point search, kJumpDirections per padded cell, directions E, W, N, S,
    // NE, NW, SE, SW. A value k > 0: the next jump point in that direction lies k steps away; k <= 0:
    // there is none before a wall, and -k steps can be walked. A straight step reaches a jump point
    // where a node beside it opens up behind an obstacle; a diagonal step reaches one where either
    // straight direction it is made of has a jump point ahead.
    static constexpr int kJumpDirections = 8;
    static constexpr int kJumpDx[kJumpDirections] = {1, -1, 0, 0, 1, -1, 1, -1};
    static constexpr int kJumpDy[kJumpDirections] = {0, 0, 1, -1, 1, 1, -1, -1};
    [[nodiscard]] const std::int16_t* Jumps(int cell) const {
        return _jumps.data() + static_cast<std::size_t>(cell) * kJumpDirections;
    }

    // Landmark distances in the padded layout: LandmarkCount() floats per cell, in rows on cache-line
    // boundaries; zero off the largest component (where the landmarks are), so they only ever sharpen
    // the heuristic within it.
    [[nodiscard]] int LandmarkCount() const { return _landmarkCount; }
    [[nodiscard]] const float* LandmarkRow(int cell) const {
        return _landmarks.data() + _landmarkOffset +
               static_cast<std::size_t>(cell) * static_cast<std::size_t>(_landmarkStride);
    }

private:
    void LabelComponents();
    void PlaceLandmarks(int count);
    void BuildJumps();
    void DistancesFrom(int cell, std::vector<float>& out) const;

    int _width;
    int _depth;
    GridGeometry _geometry;
    int _walkableCount = 0;
    std::vector<std::uint8_t> _cells;  // padded, row-major from the bottom
    std::vector<std::int32_t> _components;  // per node
    std::vector<std::int16_t> _jumps;
    int _landmarkCount = 0;
    int _landmarkStride = 0;
    std::size_t _landmarkOffset = 0;  // to the first cache-line boundary in _landmarks
    std::vector<float> _landmarks;
};

}  // namespace kep
