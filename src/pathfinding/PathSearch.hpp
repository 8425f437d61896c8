#pragma once
// Shortest paths on a GridData. A PathSearch owns the scratch memory of one search at a time (one per
// worker thread); the grid is only read, so many searches may share it.
//
// Both methods are optimal under the grid's costs and return every node of the path, start first:
// - AStar: A* with a binary heap and the octile heuristic over the 8 neighbours.
// - JumpPoint: jump point search, which skips the runs of nodes that A* would open one by one on a
//   grid where every straight step costs the same; same lengths, far fewer heap operations.
// Where several shortest paths exist the two may return different ones.
#include <cstdint>
#include <vector>

#include "pathfinding/GridData.hpp"

namespace kep {

enum class SearchMethod { AStar, JumpPoint };

class PathSearch {
public:
    PathSearch() = default;
    PathSearch(const PathSearch&) = delete;
    PathSearch& operator=(const PathSearch&) = delete;

    // Fills `nodes` with the path from `start` to `goal` (node numbers, both ends included) and returns
    // true; false with `nodes` empty when either end is blocked or the goal cannot be reached.
    bool Find(const GridData& grid, int start, int goal, SearchMethod method, std::vector<int>& nodes);

    // Nodes taken off the open list by the last search (jump points for JumpPoint).
    [[nodiscard]] std::int64_t NodesExpanded() const { return _expanded; }

private:
    struct NodeState {
        float g;
        float h;              // computed once per search, when first opened
        std::int32_t parent;  // padded cell, -1 for the start
        std::uint32_t stamp;  // 2 * search: opened in this search; + 1: closed
    };
    // Ordered by one integer key: f's bits above (non-negative floats order like their bits), then
    // the complement of g's, so ties on f go to the deeper node, which heads for the goal instead of
    // widening the front across the many equally short octile paths.
    struct HeapEntry {
        std::uint64_t key;
        float g;
        std::int32_t cell;
    };

    void Prepare(const GridData& grid);
    void Push(HeapEntry entry);
    HeapEntry Pop();
    // Relaxes `cell` (padded coordinates x, y) reached from `from` at cost `g`.
    template <class Heuristic>
    void Open(int cell, int x, int y, int from, float g, const Heuristic& h);
    template <class Heuristic>
    bool SearchAStar(const GridData& grid, int start, int goal, const Heuristic& h);
    template <class Heuristic>
    bool SearchJumpPoint(const GridData& grid, int start, int goal, const Heuristic& h);
    void Trace(const GridData& grid, int goal, std::vector<int>& nodes) const;

    std::vector<NodeState> _nodes;  // per padded cell
    std::vector<HeapEntry> _heap;
    std::uint32_t _search = 0;
    std::int64_t _expanded = 0;
};

// Octile distance between two nodes: the cost of the shortest path on an empty grid.
[[nodiscard]] float OctileDistance(GridPoint a, GridPoint b);

// True when a walker can go straight from the centre of `a` to the centre of `b`: every node the
// segment touches is walkable, and where it passes exactly through a node corner, both nodes beside
// the corner are walkable too (the same rule as a diagonal step).
[[nodiscard]] bool LineOfSight(const GridData& grid, int a, int b);

// Drops the nodes a walker does not need to turn at: keeps the start, the end and each turn of the path
// from which the next kept one is out of line of sight. Every segment of the result has line of sight.
// `nodes` must be a path of neighbouring nodes, as Find returns it.
void SmoothPath(const GridData& grid, std::vector<int>& nodes);

// Sum of step costs along consecutive nodes; a negative number when a step is not a legal move (not
// neighbours, blocked, or cutting a corner). Double precision: a reference for checks.
[[nodiscard]] double PathCost(const GridData& grid, const std::vector<int>& nodes);

// Exact shortest costs from `start` to every node (infinity where unreachable): plain Dijkstra in
// double precision, sharing no code with the searches above, so it can check them.
[[nodiscard]] std::vector<double> ReferenceDistances(const GridData& grid, int start);

}  // namespace kep
