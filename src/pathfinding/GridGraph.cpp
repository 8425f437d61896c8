/*
 * Turns a physics scene or a ready-made walkability list into a GridData snapshot, and answers
 * path queries against such a snapshot. Both ways of building one validate the settings first,
 * then hand the finished grid to Install, which publishes it under the mutex. Readers take a
 * shared pointer through Snapshot and pass the grid to FindPath, which touches no graph state.
 * FindPath resolves both ends to nodes, searches, optionally smooths, and converts the nodes to
 * world points.
 */
#include "pathfinding/GridGraph.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.hpp"
#include "engine/TypeRegistry.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {

void GridGraphSettings::Reflect(TypeBuilder<GridGraphSettings>& t) {
    t.Field("center", &GridGraphSettings::center);
    t.Field("width", &GridGraphSettings::width);
    t.Field("depth", &GridGraphSettings::depth);
    t.Field("nodeSize", &GridGraphSettings::nodeSize);
    t.Field("obstacleMask", &GridGraphSettings::obstacleMask);
    t.Field("collisionDiameter", &GridGraphSettings::collisionDiameter);
    t.Field("searchMethod", &GridGraphSettings::searchMethod);
    t.Field("smoothPath", &GridGraphSettings::smoothPath);
    t.Field("landmarks", &GridGraphSettings::landmarks);
    t.Field("maxNearestNodeDistance", &GridGraphSettings::maxNearestNodeDistance);
}

namespace {

// Gives -1 for a point that is off the grid or on a blocked node. Walkable does the bounds check,
// so Index only ever sees coordinates inside the grid.
int NodeOf(const GridData& grid, Vec3 point) {
    const GridPoint p = grid.WorldToGrid(point.xy());
    return grid.Walkable(p.x, p.y) ? grid.Index(p.x, p.y) : -1;
}

std::shared_ptr<Path> Fail(std::shared_ptr<Path> path, std::string message) {
    path->error = true;
    path->errorMessage = std::move(message);
    return path;
}

}  // namespace

// Each call overwrites the heap and node states inside `search`, so threads may share `grid` but
// each needs its own PathSearch.
std::shared_ptr<Path> FindPath(const GridData& grid, const PathQuery& query, PathSearch& search) {
    auto path = std::make_shared<Path>();
    path->start = query.start;
    path->end = query.end;
    // Converts node sizes to world units: 3 nodes of size 0.5 reach 1.5. A negative distance
    // counts as 0.
    const float reach = std::max(0.0f, query.maxNearestNodeDistance) * grid.Geometry().nodeSize;

    int start = NodeOf(grid, query.start);
    if (start < 0) start = grid.NearestWalkable(query.start.xy(), reach);
    if (start < 0) return Fail(std::move(path), "The start is not on the graph");
    int end = NodeOf(grid, query.end);
    // The start has to be resolved first, because its component decides which nodes are preferred
    // for the end.
    if (end < 0) end = grid.NearestWalkable(query.end.xy(), reach, grid.Component(start));
    if (end < 0) return Fail(std::move(path), "The end is not on the graph");

    std::vector<int> nodes;
    const bool found = search.Find(grid, start, end, query.method, nodes);
    // Read before the result is checked, so a failed search reports its work too. It is 0 when the
    // ends lie in different components, since Find then returns before searching.
    path->nodesExpanded = search.NodesExpanded();
    if (!found) return Fail(std::move(path), "The end cannot be reached from the start");
    if (query.smooth) SmoothPath(grid, nodes);

    path->points.reserve(nodes.size());
    for (int node : nodes) {
        // Points are node centres, so the first and last can differ from the requested start and
        // end.
        const Vec3 p = grid.NodePosition(node);
        if (!path->points.empty()) path->length += Distance(path->points.back(), p);
        path->points.push_back(p);
    }
    return path;
}

GridGraph::GridGraph(GridGraphSettings settings) : GridGraphSettings(std::move(settings)) {}

// Moves from the centre to the bottom-left corner: 32 nodes of size 1 centred on 0 put the origin
// at -16 and the centre of node 0 at -15.5.
GridGeometry GridGraph::Geometry() const {
    const float w = static_cast<float>(width) * nodeSize;
    const float d = static_cast<float>(depth) * nodeSize;
    return {{center.x - w * 0.5f, center.y - d * 0.5f}, nodeSize, center.z};
}

std::string GridGraph::SettingsProblem() const {
    // Both limits matter: 4096 x 1024 is exactly kMaxNodes and passes, while 4096 x 4096 has valid
    // sides but too many nodes. PathSearch packs padded cell numbers into 23 bits, so raising
    // these limits must respect that.
    if (width < 1 || depth < 1 || width > kMaxSide || depth > kMaxSide ||
        static_cast<std::int64_t>(width) * depth > kMaxNodes) {
        return "Grid graph: width and depth must be 1 to " + std::to_string(kMaxSide) + " nodes and at most " +
               std::to_string(kMaxNodes) + " nodes in all (got " + std::to_string(width) + " x " +
               std::to_string(depth) + ")";
    }
    // Written as a negated comparison so that NaN, which fails every comparison, is rejected as
    // well.
    if (!(nodeSize > 0.0f) || !std::isfinite(nodeSize)) return "Grid graph: nodeSize must be positive";
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z))
        return "Grid graph: center must be finite";
    if (!(collisionDiameter >= 0.0f) || !std::isfinite(collisionDiameter))
        return "Grid graph: collisionDiameter must be zero or more";
    if (landmarks < 0 || landmarks > GridData::kMaxLandmarks)
        return "Grid graph: landmarks must be 0 to " + std::to_string(GridData::kMaxLandmarks);
    if (!(maxNearestNodeDistance >= 0.0f) || !std::isfinite(maxNearestNodeDistance))
        return "Grid graph: maxNearestNodeDistance must be zero or more";
    return {};
}

bool GridGraph::Scan(PhysicsWorld& world) {
    if (const std::string problem = SettingsProblem(); !problem.empty()) {
        Log::Error(problem);
        return false;
    }
    world.SyncTransforms();
    const GridGeometry geometry = Geometry();
    const float radius = 0.5f * collisionDiameter * nodeSize;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(depth);
    std::vector<std::uint8_t> walkable(count, 1);

    // Only nodes near an obstacle's bounds can be blocked: find the obstacles once, then test exactly
    // at the nodes round each, each node at most once. Same answer as a query at every node.
    const Vec2 size{static_cast<float>(width) * nodeSize, static_cast<float>(depth) * nodeSize};
    const Vec2 middle = geometry.origin + size * 0.5f;
    const QueryFilter solid{obstacleMask, QueryTriggers::Ignore};
    // The box extends radius + nodeSize / 2 past each edge of the grid, so a collider outside it
    // that still touches an edge node's circle is found.
    const std::vector<Collider2D*> obstacles =
        world.OverlapBoxAll(middle, size + Vec2{2.0f * radius + nodeSize, 2.0f * radius + nodeSize}, 0.0f, solid);
    std::vector<std::uint8_t> tested(count, 0);
    std::vector<Collider2D*> hits;
    // Inverse of the node centre formula: a world coordinate at the centre of node 5 gives 5.0.
    const auto toNode = [&](float world, float origin) { return (world - origin) / nodeSize - 0.5f; };
    for (Collider2D* obstacle : obstacles) {
        const Bounds2D b = obstacle->Bounds();
        const Vec2 lo = b.Min();
        const Vec2 hi = b.Max();
        // One node of slack each way against rounding: the exact test decides.
        const int x0 = std::max(0, static_cast<int>(std::floor(toNode(lo.x - radius, geometry.origin.x))) - 1);
        // With origin -16, node size 1 and radius 0.45, an obstacle from 2 to 3 gives candidates
        // 16 to 20, of which the exact test blocks only 18. An obstacle beyond the grid yields an
        // empty range after clamping.
        const int x1 = std::min(width - 1, static_cast<int>(std::ceil(toNode(hi.x + radius, geometry.origin.x))) + 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(toNode(lo.y - radius, geometry.origin.y))) - 1);
        const int y1 = std::min(depth - 1, static_cast<int>(std::ceil(toNode(hi.y + radius, geometry.origin.y))) + 1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const auto node = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
                // The test below looks at all solid colliders, not just this obstacle, so one
                // result per node is final even where obstacle ranges overlap.
                if (tested[node]) continue;
                tested[node] = 1;
                const Vec2 centre{geometry.origin.x + (static_cast<float>(x) + 0.5f) * nodeSize,
                                  geometry.origin.y + (static_cast<float>(y) + 0.5f) * nodeSize};
                if (radius > 0.0f)
                    world.OverlapCircleAll(centre, radius, solid, hits);
                else
                    world.OverlapPointAll(centre, solid, hits);
                if (!hits.empty()) walkable[node] = 0;
            }
        }
    }
    Install(std::make_shared<const GridData>(width, depth, walkable, geometry, landmarks));
    return true;
}

// Needs no physics world. A list that is too short leaves the remaining nodes blocked, and a
// successful call raises ScanCount just as a scan does.
bool GridGraph::SetWalkability(const std::vector<std::uint8_t>& walkable) {
    if (const std::string problem = SettingsProblem(); !problem.empty()) {
        Log::Error(problem);
        return false;
    }
    Install(std::make_shared<const GridData>(width, depth, walkable, Geometry(), landmarks));
    return true;
}

// The grid is fully built before this call, so the lock is not held during the costly work.
void GridGraph::Install(std::shared_ptr<const GridData> data) {
    std::lock_guard lock(_mutex);
    _data = std::move(data);
    ++_scans;
}

// The returned copy shares ownership, which keeps the grid alive after a later Install replaces
// it.
std::shared_ptr<const GridData> GridGraph::Snapshot() const {
    std::lock_guard lock(_mutex);
    return _data;
}

std::uint64_t GridGraph::ScanCount() const {
    std::lock_guard lock(_mutex);
    return _scans;
}

}  // namespace kep
