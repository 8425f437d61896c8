#include "game/navigation/FlowField.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Layers.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "physics/Collider2D.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {

const GridDirection GridDirection::None{{0, 0}};
const GridDirection GridDirection::North{{0, 1}};
const GridDirection GridDirection::South{{0, -1}};
const GridDirection GridDirection::East{{1, 0}};
const GridDirection GridDirection::West{{-1, 0}};
const GridDirection GridDirection::NorthEast{{1, 1}};
const GridDirection GridDirection::NorthWest{{-1, 1}};
const GridDirection GridDirection::SouthEast{{1, -1}};
const GridDirection GridDirection::SouthWest{{-1, -1}};

const std::vector<const GridDirection*> GridDirection::CardinalDirections{&North, &East, &South, &West};
const std::vector<const GridDirection*> GridDirection::CardinalAndIntercardinalDirections{
    &North, &NorthEast, &East, &SouthEast, &South, &SouthWest, &West, &NorthWest};
const std::vector<const GridDirection*> GridDirection::AllDirections{
    &None, &North, &NorthEast, &East, &SouthEast, &South, &SouthWest, &West, &NorthWest};

const GridDirection& GridDirection::GetDirectionFromV2I(Vector2Int vector) {
    for (const GridDirection* d : CardinalAndIntercardinalDirections)
        if (d->Vector == vector) return *d;
    return None;
}

DirectionRef::DirectionRef(const GridDirection* direction) {
    const auto& all = GridDirection::AllDirections;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == direction) _index = static_cast<std::uint8_t>(i);
}

void Vector2Int::Reflect(TypeBuilder<Vector2Int>& t) {
    t.Field("x", &Vector2Int::x);
    t.Field("y", &Vector2Int::y);
}

void Cell::IncreaseCost(int amount) {
    if (cost == kImpassable) return;
    const int sum = static_cast<int>(cost) + amount;
    cost = sum >= kImpassable ? kImpassable : static_cast<std::uint8_t>(std::max(sum, 0));
}

FlowField::FlowField(float cellRadius, Vector2Int gridSize) {
    Resize(cellRadius, gridSize);
}

void FlowField::Resize(float cellRadius, Vector2Int gridSize) {
    _cellRadius = cellRadius;
    _gridSize = gridSize;
    _cellDiameter = cellRadius * 2.0f;
    _xOffset = static_cast<float>(gridSize.x - 1) * cellRadius;
    _yOffset = static_cast<float>(gridSize.y - 1) * cellRadius;
}

bool FlowField::IsBuildable(float cellRadius, Vector2Int gridSize, const char** why) {
    const char* problem = nullptr;
    if (!(cellRadius > 0.0f) || !std::isfinite(cellRadius))
        problem = "cellRadius must be positive";
    else if (gridSize.x < 1 || gridSize.y < 1)
        problem = "gridSize must be at least 1 x 1";
    else if (static_cast<long>(gridSize.x) * gridSize.y > kMaxCells)
        problem = "gridSize has too many cells";
    if (why) *why = problem;
    return problem == nullptr;
}

void FlowField::CreateGrid() {
    _destination.reset();
    if (!IsBuildable(_cellRadius, _gridSize)) {
        _grid.clear();
        return;
    }
    if (_builtSize == _gridSize && _builtRadius == _cellRadius && !_grid.empty()) {
        // Same cells as a fresh grid, without allocating them again.
        for (Cell& c : _grid) {
            c.cost = 1;
            c.bestCost = Cell::kUnreached;
            c.bestDirection = DirectionRef();
        }
        return;
    }
    _grid.clear();
    _grid.reserve(static_cast<std::size_t>(_gridSize.x) * static_cast<std::size_t>(_gridSize.y));
    for (int x = 0; x < _gridSize.x; ++x)
        for (int y = 0; y < _gridSize.y; ++y)
            _grid.emplace_back(Vec2{_cellDiameter * static_cast<float>(x) - _xOffset,
                                    _cellDiameter * static_cast<float>(y) - _yOffset},
                               Vector2Int{x, y});
    _builtSize = _gridSize;
    _builtRadius = _cellRadius;
    _queue.assign(_grid.size(), 0);
    _queued.assign(_grid.size(), 0);
    // Padded copies for the integration and flow passes; only the inside is ever written again.
    const std::size_t padded = static_cast<std::size_t>(_gridSize.x + 2) * static_cast<std::size_t>(_gridSize.y + 2);
    _cost.assign(padded, Cell::kImpassable);
    _best.assign(padded, Cell::kUnreached);
    _waiting.assign(padded, 0);
    _lowest.assign(static_cast<std::size_t>(_gridSize.y), 0);
    _direction.assign(static_cast<std::size_t>(_gridSize.y), 0);
}

void FlowField::CreateCostField(PhysicsWorld& world) {
    if (_grid.empty()) return;
    const LayerMask mask = LayerMask::FromNames({"Obstacles", "Defenses"});
    // Each cell's test is a box of half the cell's side at its centre. Rather than one query per
    // cell, one query over the whole grid finds the colliders that can matter. An unturned box
    // collider is its own bounds, so the cells its bounds meet are exactly the ones it touches;
    // other shapes get an exact query for each cell their bounds meet. Same costs as a query per
    // cell, for a fraction of the time.
    const float half = _cellRadius * 0.5f;
    const Vec2 extent{static_cast<float>(_gridSize.x) * _cellRadius + half,
                      static_cast<float>(_gridSize.y) * _cellRadius + half};
    world.OverlapBoxAll(Vec2{0.0f, 0.0f}, extent * 2.0f, 0.0f, mask, _hits);
    if (_hits.empty()) return;
    _regions.clear();
    for (const Collider2D* c : _hits) {
        const bool exact = c->Shape().kind == ColliderShape2D::Kind::Box && c->GetTransform().Rotation() == 0.0f;
        _regions.push_back({c->Bounds(), c->GetObject().Layer(), exact});
    }
    // Per cell: bit 0 its exact query ran, bit 1 a defense raised it (once, however many touch it).
    constexpr std::uint8_t kQueried = 1, kRaised = 2;
    auto apply = [&](Cell& cell, std::uint8_t& flags, int layer) {
        if (layer == kObstacleLayer) {
            cell.cost = Cell::kImpassable;
        } else if (layer == kDefenseLayer && !(flags & kRaised)) {
            cell.IncreaseCost(kDefenseCost);
            flags |= kRaised;
        }
    };
    const Vec2 box{_cellRadius, _cellRadius};
    for (const Region& r : _regions) {
        const Vec2 lo = r.bounds.Min() - Vec2{half, half};
        const Vec2 hi = r.bounds.Max() + Vec2{half, half};
        // The cells whose centre may lie in [lo, hi] (a cell wider each way against rounding); the
        // test below or the exact query decides.
        auto column = [this](float at, float offset, int count, bool up) {
            const float f = (at + offset) / _cellDiameter;
            return static_cast<int>(std::clamp(up ? std::ceil(f) : std::floor(f), 0.0f, static_cast<float>(count - 1)));
        };
        const int x0 = column(lo.x, _xOffset, _gridSize.x, false);
        const int y0 = column(lo.y, _yOffset, _gridSize.y, false);
        const int x1 = column(hi.x, _xOffset, _gridSize.x, true);
        const int y1 = column(hi.y, _yOffset, _gridSize.y, true);
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) {
                const std::size_t slot = Slot({x, y});
                Cell& cell = _grid[slot];
                std::uint8_t& flags = _queued[slot];
                if (r.exact) {
                    const Vec2 d{std::abs(cell.worldPos.x - r.bounds.center.x), std::abs(cell.worldPos.y - r.bounds.center.y)};
                    if (d.x <= r.bounds.extents.x + half && d.y <= r.bounds.extents.y + half) apply(cell, flags, r.layer);
                    continue;
                }
                if (flags & kQueried) continue;
                flags |= kQueried;
                world.OverlapBoxAll(cell.worldPos, box, 0.0f, mask, _hits);
                for (const Collider2D* hit : _hits) apply(cell, flags, hit->GetObject().Layer());
            }
    }
    std::fill(_queued.begin(), _queued.end(), 0);
}

void FlowField::GatherPadded(bool withCosts) {
    const std::size_t rows = static_cast<std::size_t>(_builtSize.y), stride = rows + 2;
    for (std::size_t x = 0, slot = 0; x < static_cast<std::size_t>(_builtSize.x); ++x) {
        const std::size_t base = (x + 1) * stride + 1;
        for (std::size_t y = 0; y < rows; ++y, ++slot) {
            _best[base + y] = _grid[slot].bestCost;
            if (withCosts) _cost[base + y] = _grid[slot].cost;
        }
    }
}

void FlowField::CreateIntegrationField(const Cell& destination) {
    if (_grid.empty() || !InGrid(destination.gridIndex)) return;
    Cell& goal = _grid[Slot(destination.gridIndex)];
    goal.cost = 0;
    goal.bestCost = 0;
    _destination = goal;
    // The pass runs on the padded copies: three bytes a cell stay in cache, and the impassable
    // border stands in for the bounds checks.
    GatherPadded(true);
    const std::size_t stride = static_cast<std::size_t>(_builtSize.y) + 2;
    const std::size_t start = Padded(destination.gridIndex);
    // First in, first out, as a relaxation that may visit a cell again when a cheaper way reaches
    // it. A cell already waiting is not queued twice: it is taken with its newest best cost, which
    // gives the same field and bounds the queue by the cell count (a ring, allocated once).
    const std::size_t n = _grid.size();
    std::size_t head = 0, tail = 0, count = 0;
    auto push = [&](std::size_t slot) {
        if (_waiting[slot]) return;
        _waiting[slot] = 1;
        _queue[tail] = static_cast<std::uint32_t>(slot);
        tail = tail + 1 == n ? 0 : tail + 1;
        ++count;
    };
    push(start);
    std::uint8_t* const cost = _cost.data();
    std::uint16_t* const best = _best.data();
    while (count > 0) {
        const std::size_t c = _queue[head];
        head = head + 1 == n ? 0 : head + 1;
        --count;
        _waiting[c] = 0;
        const int here = best[c];
        auto relax = [&](std::size_t slot) {
            if (cost[slot] == Cell::kImpassable) return;
            const int sum = static_cast<int>(cost[slot]) + here;
            if (sum < best[slot]) {
                best[slot] = static_cast<std::uint16_t>(sum);
                push(slot);
            }
        };
        // North, east, south, west.
        relax(c + 1);
        relax(c + stride);
        relax(c - 1);
        relax(c - stride);
    }
    for (std::size_t x = 0, slot = 0; x < static_cast<std::size_t>(_builtSize.x); ++x) {
        const std::size_t base = (x + 1) * stride + 1;
        for (std::size_t y = 0; y < static_cast<std::size_t>(_builtSize.y); ++y, ++slot) _grid[slot].bestCost = best[base + y];
    }
}

void FlowField::CreateFlowField() {
    if (_grid.empty()) return;
    const auto& order = GridDirection::AllDirections;
    // The best costs are read again from the cells (they may have changed since the integration),
    // into the padded copy whose unreached border no cell ever prefers.
    GatherPadded(false);
    const std::size_t rows = static_cast<std::size_t>(_builtSize.y);
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(rows) + 2;
    // A fixed count, so that the compiler unrolls the neighbour loop.
    constexpr std::size_t kDirections = 9;
    std::array<std::ptrdiff_t, kDirections> offset{};
    for (std::size_t k = 0; k < kDirections; ++k)
        offset[k] = static_cast<std::ptrdiff_t>(order.at(k)->Vector.x) * stride + order.at(k)->Vector.y;
    const std::uint16_t* const best = _best.data();
    std::uint16_t* const lowest = _lowest.data();
    std::uint8_t* const direction = _direction.data();
    // A column at a time, each direction over the whole column: the inner loop is a straight run
    // of loads the compiler turns into vector code.
    for (std::size_t x = 0, slot = 0; x < static_cast<std::size_t>(_builtSize.x); ++x) {
        const std::uint16_t* const column = best + (static_cast<std::ptrdiff_t>(x) + 1) * stride + 1;
        std::copy(column, column + rows, lowest);
        std::fill(direction, direction + rows, std::uint8_t{0});
        // From 1: the first direction, None, is the cell itself, never strictly better than itself.
        for (std::size_t k = 1; k < kDirections; ++k) {
            const std::uint16_t* const from = column + offset[k];
            const auto index = static_cast<std::uint8_t>(k);
            for (std::size_t y = 0; y < rows; ++y) {
                const bool lower = from[y] < lowest[y];
                lowest[y] = lower ? from[y] : lowest[y];
                direction[y] = lower ? index : direction[y];
            }
        }
        for (std::size_t y = 0; y < rows; ++y, ++slot)
            if (direction[y] != 0) _grid[slot].bestDirection = DirectionRef::FromIndex(direction[y]);
    }
}

std::vector<Cell> FlowField::GetNeighborCells(Vector2Int index,
                                              const std::vector<const GridDirection*>& directions) const {
    std::vector<Cell> out;
    for (const GridDirection* d : directions)
        if (const Cell* c = GetCellAtRelativePos(index, d->Vector)) out.push_back(*c);
    return out;
}

const Cell* FlowField::GetCellAtRelativePos(Vector2Int origin, Vector2Int relative) const {
    const Vector2Int at = origin + relative;
    if (_grid.empty() || !InGrid(at)) return nullptr;
    return &_grid[Slot(at)];
}

bool FlowField::Contains(Vec3 worldPos) const {
    if (!IsBuildable(_cellRadius, _gridSize)) return false;
    const float hx = _cellRadius * static_cast<float>(_gridSize.x);
    const float hy = _cellRadius * static_cast<float>(_gridSize.y);
    return worldPos.x >= -hx && worldPos.x <= hx && worldPos.y >= -hy && worldPos.y <= hy;
}

const Cell& FlowField::GetCellFromWorldOrigin(Vec3 worldPos) const {
    // Callers check IsBuilt first; clamping keeps a point off the grid (or NaN) on an edge cell.
    auto index = [this](float p, int count) {
        const float f = std::floor((p + _cellRadius * static_cast<float>(count)) / _cellDiameter);
        if (!(f >= 0.0f)) return 0;
        return std::min(count - 1, static_cast<int>(std::min(f, static_cast<float>(count))));
    };
    return _grid[Slot({index(worldPos.x, _gridSize.x), index(worldPos.y, _gridSize.y)})];
}

}  // namespace kep
