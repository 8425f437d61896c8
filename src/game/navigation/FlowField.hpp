#pragma once
// A flow field: a grid of square cells centred on the world origin in which every cell knows the
// cheapest direction towards one destination cell, built in three passes (cost, integration, flow).
// It is a navigation aid of its own with a debug display; no enemy steers by it.
//
// Cells are indexed [column, row]; cell [0, 0] lies at (-xOffset, -yOffset). Costs: 1 open, 8 for a
// cell touching only colliders on layer 17 ("Defenses"), 255 (impassable) for one touching a layer-16
// ("Obstacles") collider. Best costs are the cheapest sums of entered cells' costs to the destination
// (65535: cut off or impassable); directions point at the neighbour with the strictly lowest best
// cost, the first in AllDirections order on a tie.
//
// Memory: CreateGrid keeps the cells of the last build when the size and radius are unchanged and
// only resets them, so rebuilding a field of one size allocates nothing after the first build.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Vec.hpp"
#include "physics/Collider2D.hpp"

namespace kep {

class PhysicsWorld;
template <class T>
class TypeBuilder;

struct Vector2Int {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(Vector2Int, Vector2Int) = default;
    friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
    static void Reflect(TypeBuilder<Vector2Int>& t);
};

// The nine directions are single shared instances, compared by address.
class GridDirection {
  public:
    Vector2Int Vector;
    operator Vector2Int() const { return Vector; }  // NOLINT(google-explicit-constructor)

    static const GridDirection None;
    static const GridDirection North;
    static const GridDirection South;
    static const GridDirection East;
    static const GridDirection West;
    static const GridDirection NorthEast;
    static const GridDirection NorthWest;
    static const GridDirection SouthEast;
    static const GridDirection SouthWest;

    static const std::vector<const GridDirection*> CardinalDirections;
    static const std::vector<const GridDirection*> CardinalAndIntercardinalDirections;
    static const std::vector<const GridDirection*> AllDirections;

    // The first of CardinalAndIntercardinalDirections with this vector, else None.
    [[nodiscard]] static const GridDirection& GetDirectionFromV2I(Vector2Int vector);

    GridDirection(const GridDirection&) = delete;
    GridDirection& operator=(const GridDirection&) = delete;

  private:
    constexpr explicit GridDirection(Vector2Int v) : Vector(v) {}
};

// A cell's direction in one byte (its place in AllDirections); it reads and compares as the shared
// instance's address. Keeps a cell at 20 bytes: the passes walk every cell, so size is speed.
class DirectionRef {
  public:
    DirectionRef() = default;  // None
    DirectionRef(const GridDirection* direction);  // NOLINT(google-explicit-constructor)
    [[nodiscard]] static DirectionRef FromIndex(std::uint8_t index) {
        DirectionRef d;
        d._index = index;
        return d;
    }
    operator const GridDirection*() const { return GridDirection::AllDirections[_index]; }  // NOLINT
    const GridDirection* operator->() const { return *this; }

  private:
    std::uint8_t _index = 0;
};

struct Cell {
    static constexpr std::uint8_t kImpassable = 255;
    static constexpr std::uint16_t kUnreached = 65535;

    Cell() = default;
    Cell(Vec2 world, Vector2Int index) : worldPos(world), gridIndex(index) {}

    Vec2 worldPos;
    Vector2Int gridIndex;
    std::uint8_t cost = 1;
    DirectionRef bestDirection;
    std::uint16_t bestCost = kUnreached;

    // Impassable stays impassable; a sum of 255 or more becomes impassable.
    void IncreaseCost(int amount);
};

static_assert(sizeof(Cell) == 20, "a cell is its position, index, cost, direction and best cost, unpadded");

class FlowField {
  public:
    static constexpr int kObstacleLayer = 16;
    static constexpr int kDefenseLayer = 17;
    static constexpr int kDefenseCost = 7;

    FlowField(float cellRadius, Vector2Int gridSize);

    // False (with the reason) for a radius that is not positive, a size below 1x1, or more cells than
    // kMaxCells: such a field cannot be built.
    static constexpr long kMaxCells = 1L << 22;
    [[nodiscard]] static bool IsBuildable(float cellRadius, Vector2Int gridSize, const char** why = nullptr);

    // Builds (or resets) the cells. Does nothing on a field that is not buildable.
    void CreateGrid();
    void CreateCostField(PhysicsWorld& world);
    void CreateIntegrationField(const Cell& destination);
    void CreateFlowField();

    [[nodiscard]] std::vector<Cell> GetNeighborCells(Vector2Int index,
                                                     const std::vector<const GridDirection*>& directions) const;
    [[nodiscard]] const Cell* GetCellAtRelativePos(Vector2Int origin, Vector2Int relative) const;
    // The cell whose square holds the point; a point off the grid maps to the nearest edge cell.
    [[nodiscard]] const Cell& GetCellFromWorldOrigin(Vec3 worldPos) const;
    // Whether the point lies on the grid at all (edges included).
    [[nodiscard]] bool Contains(Vec3 worldPos) const;

    [[nodiscard]] const std::vector<Cell>& grid() const { return _grid; }
    [[nodiscard]] const Cell& At(Vector2Int index) const { return _grid[Slot(index)]; }
    [[nodiscard]] Vector2Int gridSize() const { return _gridSize; }
    [[nodiscard]] float cellRadius() const { return _cellRadius; }
    [[nodiscard]] float cellDiameter() const { return _cellDiameter; }
    [[nodiscard]] const std::optional<Cell>& destinationCell() const { return _destination; }
    [[nodiscard]] bool IsBuilt() const { return !_grid.empty(); }

    // Takes another size and radius; the cells are rebuilt at the next CreateGrid.
    void Resize(float cellRadius, Vector2Int gridSize);

  private:
    [[nodiscard]] std::size_t Slot(Vector2Int i) const {
        return static_cast<std::size_t>(i.x) * static_cast<std::size_t>(_gridSize.y) + static_cast<std::size_t>(i.y);
    }
    // The slot of a cell in the padded copies: one border cell each side, column-major.
    [[nodiscard]] std::size_t Padded(Vector2Int i) const {
        return static_cast<std::size_t>(i.x + 1) * static_cast<std::size_t>(_builtSize.y + 2) + static_cast<std::size_t>(i.y + 1);
    }
    // Copies the cells' best costs (and costs) into the padded copies.
    void GatherPadded(bool withCosts);
    [[nodiscard]] bool InGrid(Vector2Int i) const {
        return i.x >= 0 && i.y >= 0 && i.x < _gridSize.x && i.y < _gridSize.y;
    }

    float _cellRadius;
    Vector2Int _gridSize;
    float _cellDiameter;
    float _xOffset;
    float _yOffset;
    std::vector<Cell> _grid;  // column-major: [x, y] at x * rows + y
    Vector2Int _builtSize{};
    float _builtRadius = 0.0f;
    std::optional<Cell> _destination;
    // Scratch of the passes, kept for the next build.
    std::vector<std::uint32_t> _queue;
    std::vector<std::uint8_t> _queued;
    std::vector<Collider2D*> _hits;
    // Costs and best costs with a border of impassable, unreached cells, for the integration and
    // flow passes: compact, and no bounds checks. _waiting marks the cells queued for integration.
    std::vector<std::uint8_t> _cost;
    std::vector<std::uint16_t> _best;
    std::vector<std::uint8_t> _waiting;
    // One column's lowest neighbour cost and direction so far, for the flow pass.
    std::vector<std::uint16_t> _lowest;
    std::vector<std::uint8_t> _direction;
    struct Region {
        Bounds2D bounds;
        int layer;
        bool exact;  // an unturned box: its bounds are its shape
    };
    std::vector<Region> _regions;
};

}  // namespace kep
