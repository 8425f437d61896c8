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

[[nodiscard]] inline std::uint64_t HeapKey(float f, float g) {
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f)) << 32) |
           (0xFFFFFFFFULL - std::bit_cast<std::uint32_t>(g));
}

// Heuristics take a padded cell and its padded coordinates.
struct OctileHeuristic {
    static constexpr bool kUsesTables = false;
    int tx;
    int ty;
    [[nodiscard]] const float* Row(int) const { return nullptr; }
    [[nodiscard]] float operator()(int, int x, int y) const { return Octile(x - tx, y - ty); }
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
    [[nodiscard]] float operator()(int cell, int x, int y) const {
        float h = Octile(x - tx, y - ty);
        const float* row = grid->LandmarkRow(cell);
        for (int l = 0; l < count; ++l) h = std::max(h, std::abs(goal[l] - row[l]));
        return h;
    }
};

}  // namespace

float OctileDistance(GridPoint a, GridPoint b) { return Octile(a.x - b.x, a.y - b.y); }

void PathSearch::Prepare(const GridData& grid) {
    const auto count = static_cast<std::size_t>(grid.PaddedCount());
    if (_nodes.size() < count) {
        _nodes.assign(count, NodeState{0.0f, 0.0f, -1, 0});
        _search = 0;
    }
    if (_search >= 0x7FFFFFF0U) {
        for (NodeState& n : _nodes) n.stamp = 0;
        _search = 0;
    }
    ++_search;
    _heap.clear();
    _expanded = 0;
}

void PathSearch::Push(HeapEntry entry) {
    _heap.push_back(entry);
    std::size_t i = _heap.size() - 1;
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (_heap[parent].key <= entry.key) break;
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
        if (child + 1 < size && _heap[child + 1].key < _heap[child].key) ++child;
        if (_heap[child].key >= last.key) break;
        _heap[i] = _heap[child];
        i = child;
    }
    _heap[i] = last;
    return top;
}

template <class Heuristic>
void PathSearch::Open(int cell, int x, int y, int from, float g, const Heuristic& h) {
    NodeState& n = _nodes[static_cast<std::size_t>(cell)];
    const std::uint32_t opened = _search * 2;
    if (n.stamp == opened + 1) return;  // closed: the heuristic is consistent, so it cannot improve
    if (n.stamp == opened) {
        if (g >= n.g) return;
    } else {
        n.h = h(cell, x, y);
        n.stamp = opened;
    }
    n.g = g;
    n.parent = from;
    Push({HeapKey(g + n.h, g), g, cell});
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
    Prepare(grid);
    const int from = grid.ToPadded(start);
    const int to = grid.ToPadded(goal);
    const int tx = to % grid.Stride();
    const int ty = to / grid.Stride();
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
    while (!_heap.empty()) {
        const HeapEntry e = Pop();
        NodeState& n = _nodes[static_cast<std::size_t>(e.cell)];
        if (n.stamp != _search * 2 || e.g > n.g) continue;  // closed or superseded entry
        n.stamp = _search * 2 + 1;
        ++_expanded;
        if (e.cell == goal) return true;
        const int cell = e.cell;
        const int x = cell % stride;
        const int y = cell / stride;
        const float g = e.g;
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
bool PathSearch::SearchJumpPoint(const GridData& grid, int start, int goal, const Heuristic& h) {
    const std::uint8_t* w = grid.Cells();
    const int stride = grid.Stride();
    Open(start, start % stride, start / stride, -1, 0.0f, h);

    const int tx = goal % stride;
    const int ty = goal / stride;
    // Indices into GridData's jump directions: E, W, N, S, NE, NW, SE, SW.
    const auto dirOf = [](int dx, int dy) {
        static constexpr int table[3][3] = {{7, 3, 6}, {1, -1, 0}, {5, 2, 4}};  // [dy + 1][dx + 1]
        return table[dy + 1][dx + 1];
    };
    int dirs[8];
    struct Successor {
        int cell;
        int x;
        int y;
        float cost;
    };
    Successor found[8];
    while (!_heap.empty()) {
        const HeapEntry e = Pop();
        NodeState& n = _nodes[static_cast<std::size_t>(e.cell)];
        if (n.stamp != _search * 2 || e.g > n.g) continue;
        n.stamp = _search * 2 + 1;
        ++_expanded;
        const int cell = e.cell;
        if (cell == goal) return true;
        const int cx = cell % stride;
        const int cy = cell / stride;

        // The directions worth scanning from here, given how the search arrived.
        int count = 0;
        if (n.parent < 0) {
            for (int d = 0; d < GridData::kJumpDirections; ++d) dirs[count++] = d;
        } else {
            const int dx = Sign(cx - n.parent % stride);
            const int dy = Sign(cy - n.parent / stride);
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

        const std::int16_t* jumps = grid.Jumps(cell);
        int foundCount = 0;
        const int rxGoal = tx - cx;
        const int ryGoal = ty - cy;
        for (int i = 0; i < count; ++i) {
            const int dir = dirs[i];
            const int dx = GridData::kJumpDx[dir];
            const int dy = GridData::kJumpDy[dir];
            const int jump = jumps[dir];
            const int reach = jump > 0 ? jump : -jump;
            // The goal ahead within reach ends the jump there (on a diagonal: at the goal's row or
            // column, from which a straight jump finds it).
            const int rx = rxGoal * dx;
            const int ry = ryGoal * dy;
            int steps = 0;
            if (dx == 0 || dy == 0) {
                const int along = dx != 0 ? rx : ry;
                const bool inLine = dx != 0 ? ryGoal == 0 : rxGoal == 0;
                if (inLine && along > 0 && along <= reach)
                    steps = along;
                else if (jump > 0)
                    steps = jump;
            } else {
                const int m = std::min(rx, ry);
                if (rx > 0 && ry > 0 && m <= reach)
                    steps = m;
                else if (jump > 0)
                    steps = jump;
            }
            if (steps == 0) continue;
            const int next = cell + (dx + dy * stride) * steps;
            found[foundCount++] = {next, cx + dx * steps, cy + dy * steps,
                                   (dx != 0 && dy != 0) ? kDiagonal * static_cast<float>(steps) : static_cast<float>(steps)};
            // Successors lie far apart: start fetching their state before any is opened.
            __builtin_prefetch(&_nodes[static_cast<std::size_t>(next)]);
            __builtin_prefetch(grid.Jumps(next));
            if constexpr (Heuristic::kUsesTables) __builtin_prefetch(h.Row(next));
        }
        for (int i = 0; i < foundCount; ++i) {
            const Successor& f = found[i];
            Open(f.cell, f.x, f.y, cell, e.g + f.cost, h);
        }
    }
    return false;
}

void PathSearch::Trace(const GridData& grid, int goal, std::vector<int>& nodes) const {
    // Parents are neighbours (A*) or lie on a straight or diagonal line (jump points): walk each
    // link one step at a time so both methods return every node.
    const int stride = grid.Stride();
    std::vector<int>& out = nodes;
    out.clear();
    for (int cell = goal;;) {
        const int parent = _nodes[static_cast<std::size_t>(cell)].parent;
        out.push_back(grid.FromPadded(cell));
        if (parent < 0) break;
        const int dx = parent % stride - cell % stride;
        const int dy = parent / stride - cell / stride;
        assert(dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy));
        const int steps = std::max(std::abs(dx), std::abs(dy));
        const int delta = Sign(dx) + Sign(dy) * stride;
        for (int s = 1; s < steps; ++s) out.push_back(grid.FromPadded(cell + s * delta));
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
