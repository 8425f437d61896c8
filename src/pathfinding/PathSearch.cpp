#include "pathfinding/PathSearch.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "engine/Prefetch.hpp"

namespace kep {
namespace {

constexpr float kDiagonal = GridData::kDiagonalCost;

[[nodiscard]] inline float Octile(int dx, int dy) {
    dx = std::abs(dx);
    dy = std::abs(dy);
    const int lo = std::min(dx, dy);
    const int hi = std::max(dx, dy);
    return static_cast<float>(hi - lo) + kDiagonal * static_cast<float>(lo);
}

[[nodiscard]] inline int Sign(int v) { return (v > 0) - (v < 0); }

// Heuristics take a padded cell and its padded coordinates.
struct OctileHeuristic {
    static constexpr bool kUsesTables = false;
    int tx;
    int ty;
    [[nodiscard]] const float* Row(int) const { return nullptr; }
    [[nodiscard]] float Octile(int x, int y) const { return kep::Octile(x - tx, y - ty); }
    [[nodiscard]] float operator()(int, int x, int y) const { return Octile(x, y); }
};

// Landmark (triangle inequality) bounds: |d(L, goal) - d(L, n)| <= d(n, goal) for every landmark L;
// the largest of them and the octile distance is still admissible and consistent.
struct LandmarkHeuristic {
    static constexpr bool kUsesTables = true;
    int tx;
    int ty;
    const GridData* grid;
    int count;
    float goal[GridData::kMaxLandmarks];
    [[nodiscard]] const float* Row(int cell) const { return grid->LandmarkRow(cell); }
    [[nodiscard]] float Octile(int x, int y) const { return kep::Octile(x - tx, y - ty); }
    [[nodiscard]] float operator()(int cell, int x, int y) const {
        float h = Octile(x, y);
        const float* row = grid->LandmarkRow(cell);
        for (int l = 0; l < count; ++l) h = std::max(h, std::abs(goal[l] - row[l]));
        return h;
    }
};

}  // namespace

float OctileDistance(GridPoint a, GridPoint b) { return Octile(a.x - b.x, a.y - b.y); }

void PathSearch::Prepare(const GridData& grid) {
    const auto count = static_cast<std::size_t>(grid.PaddedCount());
    if (_nodes.size() < count) _nodes.resize(count);
    _bits.assign((count + 63) / 64 * 2, 0);
    _heap.clear();
    _expanded = 0;
}

void PathSearch::Push(HeapEntry entry) {
    _heap.push_back(entry);
    std::size_t i = _heap.size() - 1;
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (_heap[parent] <= entry) break;
        _heap[i] = _heap[parent];
        i = parent;
    }
    _heap[i] = entry;
}

PathSearch::HeapEntry PathSearch::Pop() {
    const HeapEntry top = _heap.front();
    const HeapEntry last = _heap.back();
    _heap.pop_back();
    const std::size_t size = _heap.size();
    if (size == 0) return top;
    std::size_t i = 0;
    for (std::size_t child = 1; child < size; child = 2 * i + 1) {
        if (child + 1 < size) child += _heap[child + 1] < _heap[child] ? 1 : 0;
        if (_heap[child] >= last) break;
        _heap[i] = _heap[child];
        i = child;
    }
    _heap[i] = last;
    return top;
}

namespace {

constexpr int kCellBits = 23;  // padded cells of the largest grid GridGraph accepts
constexpr std::uint64_t kCellMask = (std::uint64_t{1} << kCellBits) - 1;

// See HeapEntry: f, then 9 bits for h / f (smaller first), then the cell. The ratio is taken from
// the difference of the floats' bits, a log scale with no division: 64 steps per halving.
[[nodiscard]] inline std::uint64_t MakeEntry(float f, float h, int cell) {
    const std::uint32_t fBits = std::bit_cast<std::uint32_t>(f);
    const std::uint32_t hBits = std::bit_cast<std::uint32_t>(h);
    const std::uint32_t logRatio = hBits < fBits ? std::min<std::uint32_t>((fBits - hBits) >> 17, 511U) : 0U;
    const std::uint64_t tie = 511U - logRatio;
    return (static_cast<std::uint64_t>(fBits) << 32) | (tie << kCellBits) | static_cast<std::uint64_t>(cell);
}
[[nodiscard]] inline int EntryCell(std::uint64_t e) {
    return static_cast<int>(e & kCellMask);
}

}  // namespace

template <class Heuristic>
[[gnu::always_inline]] inline void PathSearch::Open(int cell, int x, int y, int from, float g,
                                                    const Heuristic& h) {
    // Closed nodes cannot improve: the heuristic is consistent.
    if (IsClosed(cell)) return;
    NodeState& n = _nodes[static_cast<std::size_t>(cell)];
    if (IsOpened(cell)) {
        if (g >= n.g) return;
    } else {
        MarkOpened(cell);
        n.h = -1.0f;
    }
    n.g = g;
    n.parent = from;
    if constexpr (Heuristic::kUsesTables) {
        // Table heuristics cost a trip to memory (their row was prefetched): read once per node.
        if (n.h < 0.0f) n.h = h(cell, x, y);
        Push(MakeEntry(g + n.h, n.h, cell));
    } else {
        const float hv = h(cell, x, y);
        Push(MakeEntry(g + hv, hv, cell));
    }
}

int PathSearch::Next() {
    while (!_heap.empty()) {
        const int cell = EntryCell(Pop());
        // An improved node has a newer entry with a smaller f, which came off first and closed it.
        if (IsClosed(cell)) continue;
        MarkClosed(cell);
        // The next node out is most likely the new top: fetch its state meanwhile.
        if (!_heap.empty()) Prefetch(&_nodes[static_cast<std::size_t>(EntryCell(_heap.front()))]);
        ++_expanded;
        return cell;
    }
    return -1;
}

bool PathSearch::Find(const GridData& grid, int start, int goal, SearchMethod method, std::vector<int>& nodes) {
    nodes.clear();
    _expanded = 0;
    if (start < 0 || goal < 0 || start >= grid.NodeCount() || goal >= grid.NodeCount()) return false;
    if (!grid.Connected(start, goal)) return false;  // also covers blocked ends
    if (start == goal) {
        nodes.push_back(start);
        return true;
    }
    assert(static_cast<std::uint64_t>(grid.PaddedCount()) <= kCellMask + 1);
    Prepare(grid);
    const int from = grid.ToPadded(start);
    const int to = grid.ToPadded(goal);
    const int tx = to % grid.Stride();
    const int ty = to / grid.Stride();
    _goal = to;
    _goalX = tx;
    _goalY = ty;
    _rows = RowDivider(grid.Stride());
    bool found;
    if (grid.LandmarkCount() > 0) {
        LandmarkHeuristic h{tx, ty, &grid, grid.LandmarkCount(), {}};
        const float* row = grid.LandmarkRow(to);
        for (int l = 0; l < h.count; ++l) h.goal[l] = row[l];
        found = method == SearchMethod::JumpPoint ? SearchJumpPoint(grid, from, to, h) : SearchAStar(grid, from, to, h);
    } else {
        const OctileHeuristic h{tx, ty};
        found = method == SearchMethod::JumpPoint ? SearchJumpPoint(grid, from, to, h) : SearchAStar(grid, from, to, h);
    }
    if (found) Trace(grid, grid.ToPadded(goal), nodes);
    return found;
}

template <class Heuristic>
bool PathSearch::SearchAStar(const GridData& grid, int start, int goal, const Heuristic& h) {
    const std::uint8_t* w = grid.Cells();
    const int stride = grid.Stride();
    Open(start, start % stride, start / stride, -1, 0.0f, h);
    for (int cell; (cell = Next()) >= 0;) {
        if (cell == goal) return true;
        const NodeState& n = _nodes[static_cast<std::size_t>(cell)];
        const int x = cell % stride;
        const int y = cell / stride;
        const float g = n.g;
        const bool east = w[cell + 1] != 0;
        const bool west = w[cell - 1] != 0;
        const bool north = w[cell + stride] != 0;
        const bool south = w[cell - stride] != 0;
        if (east) Open(cell + 1, x + 1, y, cell, g + 1.0f, h);
        if (west) Open(cell - 1, x - 1, y, cell, g + 1.0f, h);
        if (north) Open(cell + stride, x, y + 1, cell, g + 1.0f, h);
        if (south) Open(cell - stride, x, y - 1, cell, g + 1.0f, h);
        if (east && north && w[cell + stride + 1]) Open(cell + stride + 1, x + 1, y + 1, cell, g + kDiagonal, h);
        if (west && north && w[cell + stride - 1]) Open(cell + stride - 1, x - 1, y + 1, cell, g + kDiagonal, h);
        if (east && south && w[cell - stride + 1]) Open(cell - stride + 1, x + 1, y - 1, cell, g + kDiagonal, h);
        if (west && south && w[cell - stride - 1]) Open(cell - stride - 1, x - 1, y - 1, cell, g + kDiagonal, h);
    }
    return false;
}

template <class Heuristic>
[[gnu::always_inline]] inline void PathSearch::JumpStraight(const GridData& grid, int cell, int x, int y,
                                                            int dir, int jump, float g, const Heuristic& h) {
    const int dx = GridData::kJumpDx[dir];
    const int dy = GridData::kJumpDy[dir];
    // The goal ahead within reach ends the jump there.
    const int along = dx != 0 ? (_goalX - x) * dx : (_goalY - y) * dy;
    const bool inLine = dx != 0 ? _goalY == y : _goalX == x;
    if (inLine && along > 0 && along <= (jump > 0 ? jump : -jump)) {
        Add(grid, _goal, _goalX, _goalY, g + static_cast<float>(along), h);
    } else if (jump > 0) {
        Add(grid, cell + (dx + dy * grid.Stride()) * jump, x + dx * jump, y + dy * jump,
            g + static_cast<float>(jump), h);
    }
}

template <class Heuristic>
void PathSearch::JumpDiagonal(const GridData& grid, int cell, int x, int y, int dir, float g, const Heuristic& h) {
    const int dx = GridData::kJumpDx[dir];
    const int dy = GridData::kJumpDy[dir];
    const int step = dx + dy * grid.Stride();
    const int xDir = dx > 0 ? 0 : 1;
    const int yDir = dy > 0 ? 2 : 3;
    // Steps after which the run crosses the goal's row or column (-1: it never does), where a straight
    // jump may find the goal.
    const int rx = (_goalX - x) * dx;
    const int ry = (_goalY - y) * dy;
    const int cross = rx > 0 && ry > 0 ? std::min(rx, ry) : -1;
    int at = cell;
    for (int taken = 0;;) {
        // On to the next node of the run with a straight jump point ahead, or to the goal's row or
        // column if that comes first.
        const int jump = grid.Jumps(at)[dir];
        int steps;
        if (cross > taken && cross - taken <= (jump > 0 ? jump : -jump))
            steps = cross - taken;
        else if (jump > 0)
            steps = jump;
        else
            break;
        at += step * steps;
        taken += steps;
        const int ax = x + dx * taken;
        const int ay = y + dy * taken;
        const float ga = g + kDiagonal * static_cast<float>(taken);
        if (at == _goal) {
            Add(grid, at, ax, ay, ga, h);
            break;
        }
        const std::int16_t* jumps = grid.Jumps(at);
        JumpStraight(grid, at, ax, ay, xDir, jumps[xDir], ga, h);
        JumpStraight(grid, at, ax, ay, yDir, jumps[yDir], ga, h);
    }
}

template <class Heuristic>
[[gnu::always_inline]] inline void PathSearch::Add(const GridData& grid, int cell, int x, int y, float g, const Heuristic& h) {
    // Successors lie far apart: start fetching their state now, open them once the expansion is done.
    Prefetch(&_nodes[static_cast<std::size_t>(cell)]);
    Prefetch(grid.Jumps(cell));
    if constexpr (Heuristic::kUsesTables) Prefetch(h.Row(cell));
    _successors.push_back({cell, x, y, g});
}

template <class Heuristic>
bool PathSearch::SearchJumpPoint(const GridData& grid, int start, int goal, const Heuristic& h) {
    const std::uint8_t* w = grid.Cells();
    const int stride = grid.Stride();
    Open(start, start % stride, start / stride, -1, 0.0f, h);

    // Indices into GridData's jump directions: E, W, N, S, NE, NW, SE, SW.
    const auto dirOf = [](int dx, int dy) {
        static constexpr int table[3][3] = {{7, 3, 6}, {1, -1, 0}, {5, 2, 4}};  // [dy + 1][dx + 1]
        return table[dy + 1][dx + 1];
    };
    int dirs[8];
    for (int cell; (cell = Next()) >= 0;) {
        if (cell == goal) return true;
        const NodeState& n = _nodes[static_cast<std::size_t>(cell)];
        const int cy = _rows.Of(cell);
        const int cx = cell - cy * stride;
        const float g = n.g;

        // The directions worth scanning from here, given how the search arrived: a link to the parent
        // is a straight or diagonal line, or a diagonal run then a straight one (the last part counts).
        int count = 0;
        if (n.parent < 0) {
            for (int d = 0; d < GridData::kJumpDirections; ++d) dirs[count++] = d;
        } else {
            const int py = _rows.Of(n.parent);
            int ddx = cx - (n.parent - py * stride);
            int ddy = cy - py;
            if (ddx != 0 && ddy != 0 && std::abs(ddx) != std::abs(ddy)) {
                if (std::abs(ddx) > std::abs(ddy))
                    ddy = 0;
                else
                    ddx = 0;
            }
            const int dx = Sign(ddx);
            const int dy = Sign(ddy);
            if (dx != 0 && dy != 0) {
                dirs[count++] = dirOf(dx, 0);
                dirs[count++] = dirOf(0, dy);
                dirs[count++] = dirOf(dx, dy);
            } else if (dx != 0) {
                dirs[count++] = dirOf(dx, 0);
                if (w[cell + stride] && !w[cell - dx + stride]) {
                    dirs[count++] = dirOf(0, 1);
                    dirs[count++] = dirOf(dx, 1);
                }
                if (w[cell - stride] && !w[cell - dx - stride]) {
                    dirs[count++] = dirOf(0, -1);
                    dirs[count++] = dirOf(dx, -1);
                }
            } else {
                const int step = dy * stride;
                dirs[count++] = dirOf(0, dy);
                if (w[cell + 1] && !w[cell + 1 - step]) {
                    dirs[count++] = dirOf(1, 0);
                    dirs[count++] = dirOf(1, dy);
                }
                if (w[cell - 1] && !w[cell - 1 - step]) {
                    dirs[count++] = dirOf(-1, 0);
                    dirs[count++] = dirOf(-1, dy);
                }
            }
        }

        _successors.clear();
        for (int i = 0; i < count; ++i) {
            const int dir = dirs[i];
            if (GridData::kJumpDx[dir] == 0 || GridData::kJumpDy[dir] == 0)
                JumpStraight(grid, cell, cx, cy, dir, grid.Jumps(cell)[dir], g, h);
            else
                JumpDiagonal(grid, cell, cx, cy, dir, g, h);
        }
        for (const Successor& s : _successors) Open(s.cell, s.x, s.y, cell, s.g, h);
    }
    return false;
}

void PathSearch::Trace(const GridData& grid, int goal, std::vector<int>& nodes) const {
    // A link to the parent is a neighbour step (A*), a straight or diagonal line, or a diagonal run
    // followed by a straight one (jump points): walk each one step at a time, back from its end, so
    // both methods return every node.
    const int stride = grid.Stride();
    std::vector<int>& out = nodes;
    out.clear();
    for (int cell = goal;;) {
        const int parent = _nodes[static_cast<std::size_t>(cell)].parent;
        out.push_back(grid.FromPadded(cell));
        if (parent < 0) break;
        int rx = parent % stride - cell % stride;
        int ry = parent / stride - cell / stride;
        for (int at = cell;;) {
            // The straight part first, while one axis has further to go.
            const int sx = std::abs(rx) >= std::abs(ry) ? Sign(rx) : 0;
            const int sy = std::abs(ry) >= std::abs(rx) ? Sign(ry) : 0;
            rx -= sx;
            ry -= sy;
            at += sx + sy * stride;
            if (rx == 0 && ry == 0) break;
            out.push_back(grid.FromPadded(at));
        }
        cell = parent;
    }
    std::reverse(out.begin(), out.end());
}

bool LineOfSight(const GridData& grid, int a, int b) {
    const GridPoint from = grid.PointOf(a);
    const GridPoint to = grid.PointOf(b);
    int x = from.x;
    int y = from.y;
    if (!grid.Walkable(x, y)) return false;
    const std::int64_t dx = std::abs(to.x - from.x);
    const std::int64_t dy = std::abs(to.y - from.y);
    const int sx = Sign(to.x - from.x);
    const int sy = Sign(to.y - from.y);
    // Walks every node the centre-to-centre segment enters, in order: the next crossing is the vertical
    // grid line when (ix + 0.5) / dx < (iy + 0.5) / dy, the horizontal one when greater, a corner on a tie.
    for (std::int64_t ix = 0, iy = 0; ix < dx || iy < dy;) {
        const std::int64_t decision = (1 + 2 * ix) * dy - (1 + 2 * iy) * dx;
        if (decision == 0) {
            if (!grid.Walkable(x + sx, y) || !grid.Walkable(x, y + sy)) return false;
            x += sx;
            y += sy;
            ++ix;
            ++iy;
        } else if (decision < 0) {
            x += sx;
            ++ix;
        } else {
            y += sy;
            ++iy;
        }
        if (!grid.Walkable(x, y)) return false;
    }
    return true;
}

void SmoothPath(const GridData& grid, std::vector<int>& nodes) {
    if (nodes.size() <= 2) return;
    // Only the turns can be kept: the nodes of a straight or diagonal run see each other anyway, and
    // skipping them saves most of the sight checks on long paths.
    std::vector<int> turns;
    turns.push_back(nodes.front());
    for (std::size_t i = 1; i + 1 < nodes.size(); ++i) {
        const GridPoint a = grid.PointOf(nodes[i - 1]);
        const GridPoint b = grid.PointOf(nodes[i]);
        const GridPoint c = grid.PointOf(nodes[i + 1]);
        if (b.x - a.x != c.x - b.x || b.y - a.y != c.y - b.y) turns.push_back(nodes[i]);
    }
    turns.push_back(nodes.back());
    std::vector<int> out;
    out.push_back(turns.front());
    std::size_t anchor = 0;
    for (std::size_t i = 2; i < turns.size(); ++i) {
        if (!LineOfSight(grid, turns[anchor], turns[i])) {
            anchor = i - 1;
            out.push_back(turns[anchor]);
        }
    }
    out.push_back(turns.back());
    nodes = std::move(out);
}

double PathCost(const GridData& grid, const std::vector<int>& nodes) {
    if (nodes.empty()) return -1.0;
    for (int node : nodes)
        if (node < 0 || node >= grid.NodeCount() || !grid.Walkable(node)) return -1.0;
    double cost = 0.0;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const GridPoint a = grid.PointOf(nodes[i - 1]);
        const GridPoint b = grid.PointOf(nodes[i]);
        const int dx = b.x - a.x;
        const int dy = b.y - a.y;
        if (std::abs(dx) > 1 || std::abs(dy) > 1 || (dx == 0 && dy == 0)) return -1.0;
        if (dx != 0 && dy != 0) {
            if (!grid.Walkable(a.x + dx, a.y) || !grid.Walkable(a.x, a.y + dy)) return -1.0;
            cost += std::sqrt(2.0);
        } else {
            cost += 1.0;
        }
    }
    return cost;
}

std::vector<double> ReferenceDistances(const GridData& grid, int start) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> dist(static_cast<std::size_t>(grid.NodeCount()), inf);
    if (start < 0 || start >= grid.NodeCount() || !grid.Walkable(start)) return dist;
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[static_cast<std::size_t>(start)] = 0.0;
    open.push({0.0, start});
    while (!open.empty()) {
        const auto [d, node] = open.top();
        open.pop();
        if (d > dist[static_cast<std::size_t>(node)]) continue;
        const GridPoint p = grid.PointOf(node);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                if (!grid.Walkable(p.x + dx, p.y + dy)) continue;
                const bool diagonal = dx != 0 && dy != 0;
                if (diagonal && (!grid.Walkable(p.x + dx, p.y) || !grid.Walkable(p.x, p.y + dy))) continue;
                const double nd = d + (diagonal ? std::sqrt(2.0) : 1.0);
                const int next = grid.Index(p.x + dx, p.y + dy);
                if (nd < dist[static_cast<std::size_t>(next)]) {
                    dist[static_cast<std::size_t>(next)] = nd;
                    open.push({nd, next});
                }
            }
        }
    }
    return dist;
}

}  // namespace kep
