#pragma once
// A rectangular grid of square nodes over the level, scanned against the physics world. Its settings
// are plain fields (scene data sets them through GridGraphSettings); they take effect at the next scan.
// The scanned state is an immutable GridData snapshot: Scan() builds a new one on the main thread and
// swaps it in under a lock, so searches on worker threads never see a half-built grid and the ones
// already running finish on the state they started with.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Layers.hpp"
#include "engine/Vec.hpp"
#include "pathfinding/GridData.hpp"
#include "pathfinding/Path.hpp"
#include "pathfinding/PathSearch.hpp"

namespace kep {

class PhysicsWorld;
template <class T>
class TypeBuilder;

struct GridGraphSettings {
    // Centre of the grid in the world; its z is the depth of path points.
    Vec3 center{0.0f, 0.0f, 0.0f};
    // Nodes along x and along y.
    int width = 32;
    int depth = 32;
    // World size of one node.
    float nodeSize = 1.0f;
    // Colliders on these layers block nodes; triggers never do. Default: "Obstacles".
    LayerMask obstacleMask = LayerMask::FromLayers({16});
    // Diameter of the circle tested at each node centre, in node sizes. Below 1 so that a wall filling
    // one node does not also block the nodes beside it; 0 tests the centre point only.
    float collisionDiameter = 0.9f;
    SearchMethod searchMethod = SearchMethod::JumpPoint;
    // Straighten paths by line of sight over the grid: walkers go straight across open floor instead
    // of zig-zagging from node to node, and a path across a room is its two ends.
    bool smoothPath = true;
    // Nodes whose exact distances to every node are stored at each scan (up to 32): a sharper
    // heuristic, so far fewer nodes searched on cluttered maps, for one Dijkstra pass per landmark at
    // scan time and 4 bytes per landmark per node. 0 keeps rescans cheap.
    int landmarks = 0;
    // A start or end on a blocked node or just off the grid moves to the nearest walkable node whose
    // centre is this close (node sizes); farther than that, the request fails.
    float maxNearestNodeDistance = 3.0f;

    static void Reflect(TypeBuilder<GridGraphSettings>& t);
};

// What a worker needs to answer one request, copied on the main thread when the request is made.
struct PathQuery {
    Vec3 start;
    Vec3 end;
    SearchMethod method = SearchMethod::JumpPoint;
    bool smooth = true;
    float maxNearestNodeDistance = 3.0f;  // node sizes
};

// Resolves the ends to nodes and searches. Safe on any thread: reads only `grid`.
// - Start: its own node when walkable, else the nearest walkable node within reach.
// - End: likewise, but when its own node is not walkable, reachable nodes are preferred to nearer
//   unreachable ones, so a target inside a crate is approached from the open side.
// Errors: an end with no walkable node within reach, or an end that the start cannot reach.
[[nodiscard]] std::shared_ptr<Path> FindPath(const GridData& grid, const PathQuery& query, PathSearch& search);

class GridGraph : public GridGraphSettings {
public:
    static constexpr int kMaxSide = 4096;
    static constexpr int kMaxNodes = 1 << 22;

    explicit GridGraph(GridGraphSettings settings = {});
    GridGraph(const GridGraph&) = delete;
    GridGraph& operator=(const GridGraph&) = delete;

    // Marks each node walkable unless a collider on `obstacleMask` overlaps the circle of
    // `collisionDiameter` at its centre, after syncing transforms set by hand. Complete when it returns.
    // Settings out of range are logged as an error and leave the graph as it was (false).
    bool Scan(PhysicsWorld& world);
    // Installs walkability directly (width * depth entries in node order, non-zero walkable): for
    // generated maps and tools. Same validation as Scan.
    bool SetWalkability(const std::vector<std::uint8_t>& walkable);

    // The current scanned state; null before the first scan. Any thread.
    [[nodiscard]] std::shared_ptr<const GridData> Snapshot() const;
    [[nodiscard]] bool IsScanned() const { return Snapshot() != nullptr; }
    [[nodiscard]] std::uint64_t ScanCount() const;

    // Placement from the current settings.
    [[nodiscard]] GridGeometry Geometry() const;
    // Empty when the settings are usable, else what is wrong.
    [[nodiscard]] std::string SettingsProblem() const;

    [[nodiscard]] PathQuery Query(Vec3 start, Vec3 end) const {
        return {start, end, searchMethod, smoothPath, maxNearestNodeDistance};
    }

private:
    void Install(std::shared_ptr<const GridData> data);

    mutable std::mutex _mutex;
    std::shared_ptr<const GridData> _data;
    std::uint64_t _scans = 0;
};

}  // namespace kep
