/*
 * Builds and queries a walkability grid for path searches. The constructor copies the map into a
 * padded cell array, then derives connected components, jump distances and, on request, landmark
 * distances from it; the components must exist before landmarks are placed. Nodes are numbered
 * without the padding and cells with it, and the two must not be mixed: the public queries take
 * and return nodes, while the internal passes walk cells. The padding stays blocked, so neighbours
 * can be read without bounds checks.
 */
#include "pathfinding/GridData.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kep {

GridData::GridData(int width, int depth, const std::vector<std::uint8_t>& walkable, GridGeometry geometry,
                   int landmarks)
    : _width(std::max(width, 1)), _depth(std::max(depth, 1)), _geometry(geometry) {
    // Starts out all blocked, and only cells inside the grid are opened below, which leaves a
    // closed border for the passes that follow.
    _cells.assign(static_cast<std::size_t>(Stride()) * static_cast<std::size_t>(_depth + 2), 0);
    for (int y = 0; y < _depth; ++y) {
        for (int x = 0; x < _width; ++x) {
            const auto node = static_cast<std::size_t>(Index(x, y));
            // A walkable list shorter than the grid leaves the remaining nodes blocked.
            const bool open = node < walkable.size() && walkable[node] != 0;
            _cells[static_cast<std::size_t>(Padded(x, y))] = open ? 1 : 0;
            _walkableCount += open ? 1 : 0;
        }
    }
    LabelComponents();
    BuildJumps();
    if (landmarks > 0) PlaceLandmarks(std::min(landmarks, kMaxLandmarks));
}

GridPoint GridData::WorldToGrid(Vec2 world) const {
    // A node size of zero or less counts as 1, which avoids dividing by zero.
    const float size = _geometry.nodeSize > 0.0f ? _geometry.nodeSize : 1.0f;
    // floor, unlike a plain cast, keeps points left of the origin out of column 0: at size 1, -0.3
    // gives -1, not 0.
    const double fx = std::floor((static_cast<double>(world.x) - _geometry.origin.x) / size);
    const double fy = std::floor((static_cast<double>(world.y) - _geometry.origin.y) / size);
    // Far-away points saturate rather than overflow.
    constexpr double kLimit = 1 << 30;
    return {static_cast<int>(std::clamp(fx, -kLimit, kLimit)), static_cast<int>(std::clamp(fy, -kLimit, kLimit))};
}

Vec3 GridData::NodePosition(int node) const {
    const GridPoint p = PointOf(node);
    // The half step gives the node's centre: with origin 0 and size 2, column 3 lies at 7.
    return {_geometry.origin.x + (static_cast<float>(p.x) + 0.5f) * _geometry.nodeSize,
            _geometry.origin.y + (static_cast<float>(p.y) + 0.5f) * _geometry.nodeSize, _geometry.z};
}

int GridData::NearestWalkable(Vec2 world, float maxDistance, int preferComponent) const {
    // Written as a negation so that a NaN distance is turned down along with the negative ones.
    if (!(maxDistance >= 0.0f) || !std::isfinite(world.x) || !std::isfinite(world.y)) return -1;
    const double size = _geometry.nodeSize > 0.0f ? _geometry.nodeSize : 1.0;
    // Node x has its centre at origin + (x + 0.5) * size: the candidates' x range follows.
    const double cx = (static_cast<double>(world.x) - _geometry.origin.x) / size - 0.5;
    const double cy = (static_cast<double>(world.y) - _geometry.origin.y) / size - 0.5;
    const double reach = maxDistance / size;
    // Only centres within reach are scanned. With origin 0, size 1, x 2.3 and distance 1, cx is
    // 1.8 and the columns run from ceil(0.8) = 1 to floor(2.8) = 2. An infinite distance covers
    // the whole grid.
    const double x0 = std::max(0.0, std::ceil(cx - reach));
    const double x1 = std::min(static_cast<double>(_width - 1), std::floor(cx + reach));
    const double y0 = std::max(0.0, std::ceil(cy - reach));
    const double y1 = std::min(static_cast<double>(_depth - 1), std::floor(cy + reach));
    // Also taken when the circle lies outside the grid or falls between centres.
    if (x0 > x1 || y0 > y1) return -1;

    const double limit = reach * reach;
    int best = -1;
    bool bestPreferred = false;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y) {
        for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x) {
            if (_cells[static_cast<std::size_t>(Padded(x, y))] == 0) continue;
            const double dx = x - cx;
            const double dy = y - cy;
            const double d = dx * dx + dy * dy;
            // The range above is a square; this cuts off the corners that lie beyond the distance.
            if (d > limit) continue;
            const int node = Index(x, y);
            const bool preferred = preferComponent != 0 && Component(node) == preferComponent;
            // A node in the preferred component beats a nearer one outside it, and distance
            // decides only between equals. On a tie the first one found stays, which is the lower
            // row, then the lower column. A preferComponent of 0 means no preference, as 0 is the
            // label of blocked nodes.
            if (best < 0 || (preferred && !bestPreferred) || (preferred == bestPreferred && d < bestDistance)) {
                best = node;
                bestPreferred = preferred;
                bestDistance = d;
            }
        }
    }
    return best;
}

// Flood fill with an explicit stack, so a large open area cannot exhaust the call stack. Labels
// count up from 1, and blocked nodes keep 0.
void GridData::LabelComponents() {
    // Diagonal steps need both straight neighbours open, so 8-way reachability is 4-way reachability.
    _components.assign(static_cast<std::size_t>(NodeCount()), 0);
    std::vector<int> stack;
    int label = 0;
    const int stride = Stride();
    for (int start = 0; start < NodeCount(); ++start) {
        if (_components[static_cast<std::size_t>(start)] != 0 || !Walkable(start)) continue;
        ++label;
        _components[static_cast<std::size_t>(start)] = label;
        stack.push_back(ToPadded(start));
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            for (const int next : {cell + 1, cell - 1, cell + stride, cell - stride}) {
                if (_cells[static_cast<std::size_t>(next)] == 0) continue;
                // Converted only after the cell has proved open, which rules out the padding, as
                // that has no node.
                const auto node = static_cast<std::size_t>(FromPadded(next));
                if (_components[node] != 0) continue;
                // Labelled when pushed rather than when popped, so a cell enters the stack only
                // once.
                _components[node] = label;
                stack.push_back(next);
            }
        }
    }
}

}  // namespace kep

namespace kep {

// source is a padded cell index and out is indexed the same way; cells that cannot be reached stay
// infinite.
void GridData::DistancesFrom(int source, std::vector<float>& out) const {
    // Dial's buckets one cost unit wide: every step costs at least 1, so the nodes in the lowest bucket
    // cannot improve one another and are all final; a step lands one or two buckets on (sqrt(2) < 2),
    // so three buckets in a ring are enough. Linear time, unlike a heap, which keeps scans quick.
    const float inf = std::numeric_limits<float>::infinity();
    out.assign(_cells.size(), inf);
    std::vector<int> buckets[3];
    for (auto& b : buckets) b.reserve(1024);
    out[static_cast<std::size_t>(source)] = 0.0f;
    buckets[0].push_back(source);
    const int stride = Stride();
    const std::uint8_t* w = _cells.data();
    float* dist = out.data();
    std::vector<int> current;
    // Three empty buckets in a row mean the whole ring is empty, so nothing is left to spread
    // from.
    for (int level = 0, empty = 0; empty < 3; ++level) {
        std::vector<int>& bucket = buckets[level % 3];
        if (bucket.empty()) {
            ++empty;
            continue;
        }
        empty = 0;
        // Moves the entries out before the loop pushes new ones; swapping also lets the buckets
        // reuse storage already allocated.
        current.swap(bucket);
        bucket.clear();
        for (const int cell : current) {
            const float d = dist[cell];
            // A node queued more than once is handled at its first, final bucket only.
            if (static_cast<int>(d) != level) continue;
            const auto relax = [&](int next, float cost) {
                const float nd = d + cost;
                if (nd < dist[next]) {
                    // Re-queued only when it moves to another bucket.
                    const bool queued =
                        dist[next] < inf && static_cast<int>(dist[next]) == static_cast<int>(nd);
                    dist[next] = nd;
                    // An entry left in a later bucket goes stale. If 5.2 improves to 4.8, the cell
                    // is queued in bucket 4 % 3 = 1, and its old entry is skipped at level 5,
                    // because 4.8 truncates to 4.
                    if (!queued) buckets[static_cast<int>(nd) % 3].push_back(next);
                }
            };
            const bool e = w[cell + 1], west = w[cell - 1], n = w[cell + stride], s = w[cell - stride];
            if (e) relax(cell + 1, 1.0f);
            if (west) relax(cell - 1, 1.0f);
            if (n) relax(cell + stride, 1.0f);
            if (s) relax(cell - stride, 1.0f);
            // A diagonal needs both straight neighbours open, so paths do not cut corners;
            // BuildJumps applies the same rule.
            if (e && n && w[cell + stride + 1]) relax(cell + stride + 1, kDiagonalCost);
            if (west && n && w[cell + stride - 1]) relax(cell + stride - 1, kDiagonalCost);
            if (e && s && w[cell - stride + 1]) relax(cell - stride + 1, kDiagonalCost);
            if (west && s && w[cell - stride - 1]) relax(cell - stride - 1, kDiagonalCost);
        }
        current.clear();
    }
}

void GridData::PlaceLandmarks(int count) {
    // Farthest-point placement in the largest component: each landmark is the node farthest from the
    // ones before, which spreads them round the edges where they bound distances best.
    std::vector<int> sizes(static_cast<std::size_t>(NodeCount()) + 1, 0);
    for (int c : _components) ++sizes[static_cast<std::size_t>(c)];
    // Slot 0 holds the blocked nodes, which must not win as the largest component. If the whole
    // grid is blocked, the search lands on 0 and no landmarks are placed.
    sizes[0] = 0;
    const int big = static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    if (big == 0) return;
    int seed = -1;
    for (int n = 0; n < NodeCount() && seed < 0; ++n)
        if (_components[static_cast<std::size_t>(n)] == big) seed = ToPadded(n);

    std::vector<float> nearest(_cells.size(), std::numeric_limits<float>::infinity());
    std::vector<float> dist;
    const auto farthest = [&](const std::vector<float>& d) {
        int best = seed;
        float bestValue = -1.0f;
        for (std::size_t c = 0; c < d.size(); ++c) {
            // Infinite entries belong to cells the seed cannot reach, so landmarks stay in its
            // component. Starting from -1 lets a distance of 0 win, so a component smaller than
            // count repeats landmarks.
            if (std::isfinite(d[c]) && d[c] > bestValue) {
                bestValue = d[c];
                best = static_cast<int>(c);
            }
        }
        return best;
    };
    // The seed is merely the component's first node; the first landmark is the cell farthest from
    // it.
    DistancesFrom(seed, dist);
    int next = farthest(dist);
    _landmarkCount = count;
    // Rows padded to 4, 8 or a multiple of 16 floats and aligned to cache lines, so reading one node's
    // row costs one miss, not two.
    _landmarkStride = count <= 4 ? 4 : count <= 8 ? 8 : (count + 15) / 16 * 16;
    constexpr std::size_t kLine = 64 / sizeof(float);
    _landmarks.assign(_cells.size() * static_cast<std::size_t>(_landmarkStride) + kLine, 0.0f);
    const auto address = reinterpret_cast<std::uintptr_t>(_landmarks.data());
    // Skips to the next 64-byte boundary, for which the extra kLine floats leave room. If the
    // buffer starts 16 bytes past one, that is 4 floats in, so the offset is 16 - 4 = 12. It
    // depends on this buffer's address, so it must follow the assign.
    _landmarkOffset = (kLine - (address / sizeof(float)) % kLine) % kLine;
    float* rows = _landmarks.data() + _landmarkOffset;
    for (int l = 0; l < count; ++l) {
        DistancesFrom(next, dist);
        for (std::size_t c = 0; c < dist.size(); ++c) {
            // Cells outside the component keep rows of zeros, which do not mean that a landmark is
            // near.
            if (!std::isfinite(dist[c])) continue;
            rows[c * static_cast<std::size_t>(_landmarkStride) + static_cast<std::size_t>(l)] = dist[c];
            nearest[c] = std::min(nearest[c], dist[c]);
        }
        next = farthest(nearest);
    }
}

}  // namespace kep

namespace kep {

// Fills a distance for each open cell and direction: a positive value is the number of steps to a
// jump point, while zero or less is, negated, the number of free steps before the way is blocked.
void GridData::BuildJumps() {
    const int stride = Stride();
    const std::uint8_t* w = _cells.data();
    _jumps.assign(_cells.size() * kJumpDirections, 0);
    const auto J = [&](int cell, int dir) -> std::int16_t& {
        return _jumps[static_cast<std::size_t>(cell) * kJumpDirections + static_cast<std::size_t>(dir)];
    };
    // One step further than the jump found from the next cell along the same direction.
    const auto extend = [](std::int16_t next) -> std::int16_t {
        // Moves away from zero on either side: 2 becomes 3, while 0 becomes -1 and -1 becomes -2.
        return static_cast<std::int16_t>(next > 0 ? next + 1 : next - 1);
    };
    // Tells whether a straight move arriving at cell finds an open side cell whose neighbour one
    // step back is blocked. Moving in +x to (5, 2) with (5, 3) open and (4, 3) blocked is such a
    // case: (5, 3) could not have been entered from that side, so the search must stop here.
    const auto forced = [&](int cell, int dir) {
        switch (dir) {
            case 0: return (w[cell + stride] && !w[cell - 1 + stride]) || (w[cell - stride] && !w[cell - 1 - stride]);
            case 1: return (w[cell + stride] && !w[cell + 1 + stride]) || (w[cell - stride] && !w[cell + 1 - stride]);
            case 2: return (w[cell + 1] && !w[cell + 1 - stride]) || (w[cell - 1] && !w[cell - 1 - stride]);
            default: return (w[cell + 1] && !w[cell + 1 + stride]) || (w[cell - 1] && !w[cell - 1 + stride]);
        }
    };
    // Each direction is filled walking against it, so the next cell's value is ready.
    for (int dir = 0; dir < kJumpDirections; ++dir) {
        const int dx = kJumpDx[dir];
        const int dy = kJumpDy[dir];
        const int step = dx + dy * stride;
        // The straight directions that make up a diagonal. Their tables are read below, so
        // directions 0 to 3 must be filled before the diagonals.
        const int xDir = dx > 0 ? 0 : 1;
        const int yDir = dy > 0 ? 2 : 3;
        for (int yi = 0; yi < _depth; ++yi) {
            const int y = dy > 0 ? _depth - 1 - yi : yi;
            for (int xi = 0; xi < _width; ++xi) {
                const int x = dx > 0 ? _width - 1 - xi : xi;
                const int cell = Padded(x, y);
                if (!w[cell]) continue;
                const int next = cell + step;
                if (dx == 0 || dy == 0) {
                    // In a corridor of four cells with a wall after the last and nothing forced,
                    // the values towards the wall are -3, -2, -1, 0. If the last cell is forced,
                    // the three before it hold 3, 2 and 1.
                    if (!w[next]) J(cell, dir) = 0;
                    else if (forced(next, dir)) J(cell, dir) = 1;
                    else J(cell, dir) = extend(J(next, dir));
                } else {
                    // A diagonal step is barred if either straight neighbour or the target is
                    // blocked. Otherwise the next cell is a jump point when a straight run from
                    // there, along x or y, reaches one.
                    if (!w[cell + dx] || !w[cell + dy * stride] || !w[next]) J(cell, dir) = 0;
                    else if (J(next, xDir) > 0 || J(next, yDir) > 0) J(cell, dir) = 1;
                    else J(cell, dir) = extend(J(next, dir));
                }
            }
        }
    }
}

}  // namespace kep
