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
  // g and parent are valid only for nodes opened in this search; which those are, and which are
  // closed, is kept in bits (two words per 64 cells, side by side), so closed successors cost no
  // trip to memory and a new search clears a few kilobytes instead of touching every node.
  struct NodeState {
      float g;
      float h;              // table heuristics only, read once per node; negative until then
      std::int32_t parent;  // padded cell, -1 for the start
    };
    // Open-list entries are one integer: f's bits on top (non-negative floats order like their bits),
    // then a tie-break that sends the deeper of two equal-f nodes first (it heads for the goal instead
    // of widening the front across the many equally short octile paths), then the padded cell.
    using HeapEntry = std::uint64_t;

    void Prepare(const GridData& grid);
    void Push(HeapEntry entry);
    HeapEntry Pop();
    // Relaxes `cell` (padded coordinates x, y) reached from `from` at cost `g`.
    template <class Heuristic>
    void Open(int cell, int x, int y, int from, float g, const Heuristic& h);
    // Takes the next node to expand off the open list and closes it; -1 when the list is empty.
    int Next();
    template <class Heuristic>
    bool SearchAStar(const GridData& grid, int start, int goal, const Heuristic& h);
    template <class Heuristic>
    bool SearchJumpPoint(const GridData& grid, int start, int goal, const Heuristic& h);
    // One straight jump from `cell` (padded x, y; cost g) in `dir`, whose jump value is `jump`: adds
    // the goal or the next jump point ahead as a successor.
    template <class Heuristic>
    void JumpStraight(const GridData& grid, int cell, int x, int y, int dir, int jump, float g,
                      const Heuristic& h);
    // A whole diagonal run from `cell` in `dir`. The nodes along it are not opened themselves (fewer
    // heap operations): the straight jumps from each of them add their jump points as successors of
    // `cell`, whose link to them is then a diagonal run and a straight one.
    template <class Heuristic>
    void JumpDiagonal(const GridData& grid, int cell, int x, int y, int dir, float g, const Heuristic& h);
    template <class Heuristic>
    void Add(const GridData& grid, int cell, int x, int y, float g, const Heuristic& h);
    void Trace(const GridData& grid, int goal, std::vector<int>& nodes) const;

    [[nodiscard]] bool IsOpened(int cell) const { return (_bits[Word(cell)] >> (cell & 63)) & 1U; }
    [[nodiscard]] bool IsClosed(int cell) const { return (_bits[Word(cell) + 1] >> (cell & 63)) & 1U; }
    void MarkOpened(int cell) { _bits[Word(cell)] |= std::uint64_t{1} << (cell & 63); }
    void MarkClosed(int cell) { _bits[Word(cell) + 1] |= std::uint64_t{1} << (cell & 63); }
    [[nodiscard]] static std::size_t Word(int cell) { return static_cast<std::size_t>(cell >> 6) * 2; }

    std::vector<NodeState> _nodes;  // per padded cell
    std::vector<std::uint64_t> _bits;
    std::vector<HeapEntry> _heap;
    struct Successor {
        int cell;
        int x;
        int y;
        float g;
    };
    std::vector<Successor> _successors;  // of the jump point being expanded
    std::int64_t _expanded = 0;
    // Padded cell to row without a division: exact for every cell of a grid GridGraph accepts.
    struct RowDivider {
        RowDivider() = default;
        explicit RowDivider(int stride)
            : magic((std::uint64_t{1} << 40) / static_cast<std::uint64_t>(stride) + 1) {}
        [[nodiscard]] int Of(int cell) const {
            return static_cast<int>((static_cast<std::uint64_t>(cell) * magic) >> 40);
        }
        std::uint64_t magic = 1;
    };

    int _goal = -1;  // padded cell of the search running
    int _goalX = 0;
    int _goalY = 0;
    RowDivider _rows;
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
