// Grid searches against an oracle: on many random grids A* and jump point search return legal paths
// exactly as long as the shortest ones Dijkstra finds, and fail exactly when no path exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Random.hpp"
#include "pathfinding/GridData.hpp"
#include "pathfinding/GridGraph.hpp"
#include "pathfinding/PathSearch.hpp"

namespace kep {
namespace {

// "#" blocked, anything else walkable; the first row is the top (highest y).
GridData Parse(const std::vector<std::string>& rows) {
    // Letters count as open, so a map can mark its ends in place with S and G or A and B. The
    // first row sets the width, so there must be one.
    const int depth = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    std::vector<std::uint8_t> walkable(static_cast<std::size_t>(width * depth));
    for (int r = 0; r < depth; ++r)
        for (int x = 0; x < width; ++x)
            walkable[static_cast<std::size_t>((depth - 1 - r) * width + x)] = rows[r][x] == '#' ? 0 : 1;
    return GridData(width, depth, walkable);
}

// Blocks nodes at random: a density of 0.3 closes about three in ten. It draws once per node from
// the caller's generator, so adding or moving a call changes the random values that follow.
GridData RandomGrid(Random& random, int width, int depth, float density, int landmarks = 0) {
    std::vector<std::uint8_t> walkable(static_cast<std::size_t>(width * depth));
    for (auto& w : walkable) w = random.Value() < density ? 0 : 1;
    return GridData(width, depth, walkable, GridGeometry{}, landmarks);
}

// The oracle: textbook Dijkstra written from the movement rules alone.
std::vector<double> Oracle(const GridData& g, int start) {
    // Holds the best distance known for each node. Nodes that cannot be reached keep infinity,
    // which callers test with isfinite.
    std::vector<double> dist(static_cast<std::size_t>(g.NodeCount()), std::numeric_limits<double>::infinity());
    using Item = std::pair<double, int>;
    // std::greater turns the queue into a min-heap, so the nearest open node comes out first.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[static_cast<std::size_t>(start)] = 0;
    open.push({0, start});
    while (!open.empty()) {
        auto [d, n] = open.top();
        open.pop();
        // Entries are not updated in place: a node is pushed again whenever a shorter way to it
        // turns up. The older, longer entries come out later and are skipped here.
        if (d > dist[static_cast<std::size_t>(n)]) continue;
        const int x = n % g.Width();
        const int y = n / g.Width();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // Neighbours of border nodes may lie off the grid, such as x = -1, so this relies
                // on Walkable answering false there. Without that, Index would turn them into some
                // other node.
                if ((dx == 0 && dy == 0) || !g.Walkable(x + dx, y + dy)) continue;
                // A diagonal needs both nodes beside it open: (0, 0) to (1, 1) is legal only if
                // (1, 0) and (0, 1) are walkable.
                if (dx != 0 && dy != 0 && !(g.Walkable(x + dx, y) && g.Walkable(x, y + dy))) continue;
                const double nd = d + ((dx != 0 && dy != 0) ? std::sqrt(2.0) : 1.0);
                const auto m = static_cast<std::size_t>(g.Index(x + dx, y + dy));
                // The strict comparison keeps routes of equal length from being pushed again.
                if (nd < dist[m]) {
                    dist[m] = nd;
                    open.push({nd, static_cast<int>(m)});
                }
            }
        }
    }
    return dist;
}

// Cost of a path whose every step is a legal move; NaN with a reason otherwise.
double LegalCost(const GridData& g, const std::vector<int>& nodes, std::string& why) {
    // Checks the list without trusting the search that made it. The reason is written just on
    // failure, and an empty list costs 0, so callers check for emptiness themselves.
    double cost = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const int x = nodes[i] % g.Width();
        const int y = nodes[i] / g.Width();
        if (!g.Walkable(x, y)) {
            why = "steps on a blocked node";
            return std::nan("");
        }
        // The first node has no step leading to it, but has already been checked for being
        // walkable.
        if (i == 0) continue;
        const int dx = x - nodes[i - 1] % g.Width();
        const int dy = y - nodes[i - 1] / g.Width();
        // Standing still is refused too, so a node listed twice in a row is an error.
        if (std::abs(dx) > 1 || std::abs(dy) > 1 || (dx == 0 && dy == 0)) {
            why = "jumps between nodes that are not neighbours";
            return std::nan("");
        }
        // The corner rule of the oracle seen from the far end: x - dx and y - dy are the previous
        // column and row, which gives the same two side nodes.
        if (dx != 0 && dy != 0 && !(g.Walkable(x - dx, y) && g.Walkable(x, y - dy))) {
            why = "cuts a wall corner";
            return std::nan("");
        }
        cost += (dx != 0 && dy != 0) ? std::sqrt(2.0) : 1.0;
    }
    return cost;
}

// One batch of random grids: the chance that a node is blocked, and how many grids to make, with
// seeds counting from 1.
struct Density {
    float value;
    int seeds;
    int maxSide = 40;  // sides from 1 to this
};

// Method, and landmarks for the heuristic (0: octile only).
class SearchPropertyTest : public ::testing::TestWithParam<std::tuple<SearchMethod, int>> {};

// Each grid gets up to eight random queries, and the search must agree with the oracle on whether
// a path exists and on its cost. The path itself may differ, since several can be equally short.
// The smoothed copy is then checked for its ends and for clear sight between neighbouring points.
TEST_P(SearchPropertyTest, MatchesDijkstraOnRandomGrids) {
    const auto [method, landmarks] = GetParam();
    // One search object and one node list serve all grids, large and small, so state left over
    // from an earlier search would show up as a wrong answer.
    PathSearch search;
    std::vector<int> nodes;
    int found = 0;
    int unreachable = 0;
    // Seven batches make 246 grids and at most 1968 queries for each parameter set. The last three
    // allow sides up to 160 and use fewer seeds.
    for (const Density density :
         {Density{0.0f, 20}, Density{0.15f, 60}, Density{0.3f, 80}, Density{0.45f, 60},
          Density{0.05f, 8, 160}, Density{0.2f, 10, 160}, Density{0.35f, 8, 160}}) {
        for (int seed = 1; seed <= density.seeds; ++seed) {
            // Gives each grid its own seed: the first is 7919 + 0 + 40 = 7959. Density and side
            // together add less than 200, so they cannot run into the range of the next seed.
            Random random(static_cast<std::uint64_t>(seed) * 7919 +
                          static_cast<std::uint64_t>(density.value * 100) +
                          static_cast<std::uint64_t>(density.maxSide));
            // The upper bound of Range is exclusive, hence the + 1. A side of 1 is allowed, which
            // covers strips a single node wide.
            const int width = random.Range(1, density.maxSide + 1);
            const int depth = random.Range(1, density.maxSide + 1);
            const GridData grid = RandomGrid(random, width, depth, density.value, landmarks);
            for (int query = 0; query < 8; ++query) {
                const int start = random.Range(0, grid.NodeCount());
                const int goal = random.Range(0, grid.NodeCount());
                // Blocked ends are skipped because the oracle does not check its start;
                // SearchEdgeTest covers them.
                if (!grid.Walkable(start) || !grid.Walkable(goal)) continue;
                const double best = Oracle(grid, start)[static_cast<std::size_t>(goal)];
                const bool ok = search.Find(grid, start, goal, method, nodes);
                // Names the grid and the query in any failure below, which is enough to rebuild
                // the case.
                SCOPED_TRACE("density " + std::to_string(density.value) + " seed " + std::to_string(seed) + " " +
                             std::to_string(width) + "x" + std::to_string(depth) + " from " + std::to_string(start) +
                             " to " + std::to_string(goal));
                // The oracle leaves infinity where no route exists, so this catches both a missed
                // path and an invented one.
                ASSERT_EQ(ok, std::isfinite(best));
                if (!ok) {
                    // The list may still hold the path of an earlier query, so a failed search has
                    // to clear it.
                    EXPECT_TRUE(nodes.empty());
                    ++unreachable;
                    continue;
                }
                ++found;
                ASSERT_FALSE(nodes.empty());
                EXPECT_EQ(nodes.front(), start);
                EXPECT_EQ(nodes.back(), goal);
                std::string why;
                const double cost = LegalCost(grid, nodes, why);
                ASSERT_FALSE(std::isnan(cost)) << why;
                EXPECT_NEAR(cost, best, 1e-3);
                // Checks PathCost against the oracle as well, since other tests here rely on it
                // alone.
                EXPECT_NEAR(PathCost(grid, nodes), best, 1e-3);

                // SmoothPath edits the list in place, so it gets a copy.
                std::vector<int> smooth = nodes;
                SmoothPath(grid, smooth);
                EXPECT_EQ(smooth.front(), start);
                EXPECT_EQ(smooth.back(), goal);
                // Starts at 1 to compare pairs; a path from a node to itself has a single point
                // and nothing to check.
                for (std::size_t i = 1; i < smooth.size(); ++i)
                    EXPECT_TRUE(LineOfSight(grid, smooth[i - 1], smooth[i]));
            }
        }
    }
    // The generator must exercise both outcomes.
    EXPECT_GT(found, 500);
    EXPECT_GT(unreachable, 50);
}

TEST(ReferenceDistancesTest, AgreeWithTheOracle) {
    Random random(99);
    for (int i = 0; i < 20; ++i) {
        const GridData grid = RandomGrid(random, 30, 25, 0.3f);
        const int start = random.Range(0, grid.NodeCount());
        // Dijkstra from a blocked start would still give distances, but they would mean nothing.
        if (!grid.Walkable(start)) continue;
        const std::vector<double> a = Oracle(grid, start);
        const std::vector<double> b = ReferenceDistances(grid, start);
        for (std::size_t n = 0; n < a.size(); ++n) {
            // Unreachable nodes are handled apart, since the difference of two infinities is not a
            // number.
            if (std::isfinite(a[n])) {
                ASSERT_NEAR(a[n], b[n], 1e-9);
            } else {
                ASSERT_FALSE(std::isfinite(b[n]));
            }
        }
    }
}

// Straight jumps against their definition, walked node by node: the first node ahead with a forced
// neighbour (a node beside it open, the one behind that blocked) is a jump point; else the walk ends
// at a wall.
TEST(JumpTableTest, StraightJumpsMatchAWalkAlongTheLine) {
    Random random(5);
    for (const int side : {3, 40, 129}) {
        for (const float density : {0.0f, 0.1f, 0.3f}) {
            // Three rows deeper than wide, so code that mixed up width and depth would fail.
            const GridData grid = RandomGrid(random, side, side + 3, density);
            // Off the grid this has to answer false; that is what stops the walk below at the
            // border.
            const auto open = [&](int x, int y) { return grid.Walkable(x, y); };
            for (int y = 0; y < grid.Depth(); ++y) {
                for (int x = 0; x < grid.Width(); ++x) {
                    if (!open(x, y)) continue;
                    for (int dir = 0; dir < 4; ++dir) {
                        const int dx = GridData::kJumpDx[dir];
                        const int dy = GridData::kJumpDy[dir];
                        // A positive value is the number of steps to a jump point. Zero or less
                        // means that a wall comes first, and its size is the number of open steps
                        // before it.
                        int expected = 0;
                        for (int k = 1;; ++k) {
                            const int px = x + dx * k;
                            const int py = y + dy * k;
                            if (!open(px, py)) {
                                // A wall at the first step gives 0, and one at the fourth gives
                                // -3.
                                expected = -(k - 1);
                                break;
                            }
                            // The two sides across the direction of travel.
                            const bool forced =
                                (open(px + dy, py + dx) && !open(px + dy - dx, py + dx - dy)) ||
                                (open(px - dy, py - dx) && !open(px - dy - dx, py - dx - dy));
                            // Heading right (dx = 1, dy = 0) and standing on (5, 2), the node is
                            // forced if (5, 3) is open while (4, 3) is blocked, or likewise with
                            // (5, 1) and (4, 1).
                            if (forced) {
                                expected = k;
                                break;
                            }
                        }
                        // The table is indexed by padded node, not by the plain index that Index
                        // returns.
                        ASSERT_EQ(grid.Jumps(grid.Padded(x, y))[dir], expected)
                            << side << " density " << density << " at " << x << "," << y << " dir " << dir;
                    }
                }
            }
        }
    }
}

// Each landmark's distances are the exact shortest costs from it, across its whole component.
TEST(LandmarkTest, DistancesAreExactFromEachLandmark) {
    Random random(11);
    for (const float density : {0.0f, 0.25f}) {
        const GridData grid = RandomGrid(random, 90, 70, density, 6);
        ASSERT_EQ(grid.LandmarkCount(), 6);
        // Counts the nodes in each component. The extra slot leaves room for a component number as
        // high as the node count.
        std::vector<int> sizes(static_cast<std::size_t>(grid.NodeCount()) + 1, 0);
        for (int n = 0; n < grid.NodeCount(); ++n) ++sizes[static_cast<std::size_t>(grid.Component(n))];
        // Emptied so that component 0 cannot be chosen as the largest.
        sizes[0] = 0;
        const int big = static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
        for (int l = 0; l < grid.LandmarkCount(); ++l) {
            // The landmark's own node is found by its distance of 0. The component must match as
            // well, because nodes outside the largest component also store 0, as the last
            // assertion below expects.
            int landmark = -1;
            for (int n = 0; n < grid.NodeCount() && landmark < 0; ++n)
                if (grid.Component(n) == big && grid.LandmarkRow(grid.ToPadded(n))[l] == 0.0f) landmark = n;
            // Stops before the oracle would be given -1 as its start.
            ASSERT_GE(landmark, 0);
            const std::vector<double> exact = Oracle(grid, landmark);
            for (int n = 0; n < grid.NodeCount(); ++n) {
                // A row belongs to one padded node and holds one distance per landmark.
                const float d = grid.LandmarkRow(grid.ToPadded(n))[l];
                if (grid.Component(n) == big)
                    ASSERT_NEAR(d, exact[static_cast<std::size_t>(n)], 1e-3)
                        << "landmark " << l << " node " << n;
                else
                    ASSERT_EQ(d, 0.0f);
            }
        }
    }
}

// Jumps and landmarks come from the scanned state, so a rescan that closes a gap is seen by the very
// next search, and one that opens it again likewise.
TEST(RescanTest, NewPathsFollowTheNewWalls) {
    GridGraphSettings settings;
    settings.width = 80;
    settings.depth = 20;
    settings.center = {40.0f, 10.0f, 0.0f};
    settings.landmarks = 4;
    settings.smoothPath = false;
    GridGraph graph(settings);
    // A wall across the middle with a gap at the top.
    std::vector<std::uint8_t> open(80 * 20, 1);
    // Blocks column 40 for y from 0 to 18, which leaves (40, 19) as the one way through.
    for (int y = 0; y < 19; ++y) open[static_cast<std::size_t>(y * 80 + 40)] = 0;
    std::vector<std::uint8_t> closed = open;
    closed[static_cast<std::size_t>(19 * 80 + 40)] = 0;
    PathSearch search;
    // Built once, before any walls are set, and used for all three rounds, so a changed result can
    // come only from the grid passed along with it.
    const PathQuery query = graph.Query({30.5f, 0.5f, 0.0f}, {50.5f, 0.5f, 0.0f});
    // Holds pointers, so the closed round can be told apart by address. The open walls return at
    // the end to show that nothing of the closed state lingers.
    for (const auto* walls : {&open, &closed, &open}) {
        ASSERT_TRUE(graph.SetWalkability(*walls));
        const auto grid = graph.Snapshot();
        const std::shared_ptr<Path> path = FindPath(*grid, query, search);
        if (walls == &closed) {
            EXPECT_TRUE(path->error);
            continue;
        }
        ASSERT_FALSE(path->error);
        // Up to the gap and back down: 20 across, 19 up and 19 down, with the diagonals that allows.
        const int start = grid->Index(30, 0);
        const int goal = grid->Index(50, 0);
        std::vector<int> nodes;
        // Runs jump point search directly on the snapshot, so its cost can be compared with the
        // oracle on the same nodes.
        ASSERT_TRUE(search.Find(*grid, start, goal, SearchMethod::JumpPoint, nodes));
        EXPECT_NEAR(PathCost(*grid, nodes), Oracle(*grid, start)[static_cast<std::size_t>(goal)], 1e-3);
        // Climbing 19 rows and coming down again costs at least 38. The corner rule forces a
        // straight step into and out of the gap, so the true cost is 2 * (9 * sqrt(2) + 10 + 1),
        // about 47.5. A search that still saw no wall would find 20.
        EXPECT_GT(PathCost(*grid, nodes), 38.0);
    }
}

// Two methods times two landmark counts give four runs, with names such as AStar_Landmarks0.
INSTANTIATE_TEST_SUITE_P(Methods, SearchPropertyTest,
                         ::testing::Combine(::testing::Values(SearchMethod::AStar, SearchMethod::JumpPoint),
                                            ::testing::Values(0, 5)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == SearchMethod::AStar ? "AStar" : "JumpPoint") +
                                    "_Landmarks" + std::to_string(std::get<1>(info.param));
                         });

struct MapCase {
    const char* name;
    std::vector<std::string> rows;  // S start, G goal
    double cost;                    // negative: no path
};

class SearchMapTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(SearchMapTest, FindsTheShortestPathOrNone) {
    const MapCase& c = GetParam();
    const GridData grid = Parse(c.rows);
    int start = -1;
    int goal = -1;
    for (int r = 0; r < static_cast<int>(c.rows.size()); ++r) {
        for (int x = 0; x < grid.Width(); ++x) {
            // The same flip as in Parse, so a letter in the text and its node agree.
            const int node = grid.Index(x, grid.Depth() - 1 - r);
            if (c.rows[r][x] == 'S') start = node;
            if (c.rows[r][x] == 'G') goal = node;
        }
    }
    // A map without S or G stops here instead of being searched from -1.
    ASSERT_GE(start, 0);
    ASSERT_GE(goal, 0);
    PathSearch search;
    std::vector<int> nodes;
    for (SearchMethod method : {SearchMethod::AStar, SearchMethod::JumpPoint}) {
        const bool ok = search.Find(grid, start, goal, method, nodes);
        // A negative cost in the table means that both methods must fail.
        ASSERT_EQ(ok, c.cost >= 0) << c.name;
        if (ok) {
            EXPECT_NEAR(PathCost(grid, nodes), c.cost, 1e-4) << c.name;
        }
    }
}

const double kRoot2 = std::sqrt(2.0);

// AroundAWall, worked through: from (0, 3) diagonally to (1, 2), down to (1, 0), right to (3, 0),
// then diagonally up to (4, 1). That is four straight steps and two diagonals. Cutting from (1, 1)
// to (2, 0) is not allowed, because (2, 1) is wall.
INSTANTIATE_TEST_SUITE_P(
    Maps, SearchMapTest,
    ::testing::Values(MapCase{"OpenDiagonal", {"...G", "....", "....", "S..."}, 3 * kRoot2},
                      MapCase{"CornerTouchBlocksTheSqueeze", {"#G", "S#"}, -1.0},
                      MapCase{"OneCornerStopsTheDiagonal", {".G", "S#"}, 2.0},
                      MapCase{"AroundAWall", {"S.#..", "..#..", "..#.G", "....."}, 4 + 2 * kRoot2},
                      MapCase{"WalledIn", {"S.#", "###", "..G"}, -1.0},
                      MapCase{"Corridor", {"S........G"}, 9.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SearchEdgeTest, StartEqualsGoalAndBlockedEnds) {
    const GridData grid = Parse({"...", ".#.", "..."});
    PathSearch search;
    std::vector<int> nodes;
    // A node is its own path: the search succeeds with a list of one, not an empty one.
    EXPECT_TRUE(search.Find(grid, 0, 0, SearchMethod::JumpPoint, nodes));
    EXPECT_EQ(nodes, std::vector<int>{0});
    EXPECT_FALSE(search.Find(grid, 0, grid.Index(1, 1), SearchMethod::AStar, nodes));
    EXPECT_FALSE(search.Find(grid, grid.Index(1, 1), 0, SearchMethod::JumpPoint, nodes));
    // Indices outside 0 to NodeCount() - 1 are refused like blocked nodes, not treated as an error
    // of the caller.
    EXPECT_FALSE(search.Find(grid, -1, 0, SearchMethod::AStar, nodes));
    EXPECT_FALSE(search.Find(grid, 0, grid.NodeCount(), SearchMethod::AStar, nodes));
    // The first search had left {0} in the list, so the failures must have cleared it.
    EXPECT_TRUE(nodes.empty());
}

struct SightCase {
    const char* name;
    std::vector<std::string> rows;  // A and B are the ends
    bool visible;
};

class LineOfSightTest : public ::testing::TestWithParam<SightCase> {};

TEST_P(LineOfSightTest, FollowsTheCornerRule) {
    const SightCase& c = GetParam();
    const GridData grid = Parse(c.rows);
    int a = -1;
    int b = -1;
    for (int r = 0; r < static_cast<int>(c.rows.size()); ++r) {
        for (int x = 0; x < grid.Width(); ++x) {
            if (c.rows[r][x] == 'A') a = grid.Index(x, grid.Depth() - 1 - r);
            if (c.rows[r][x] == 'B') b = grid.Index(x, grid.Depth() - 1 - r);
        }
    }
    EXPECT_EQ(LineOfSight(grid, a, b), c.visible);
    // Sight must not depend on the end it is checked from, so each case is asked both ways.
    EXPECT_EQ(LineOfSight(grid, b, a), c.visible);
}

// In ShallowSlopeGrazingAWall the line runs from (0.5, 1.5) to (4.5, 0.5). It drops to y = 1 at x
// = 2.5 and then clips the wall cell (2, 0) before x = 3. In ShallowSlopeClear the line stays
// above y = 1.5, clear of the wall below.
INSTANTIATE_TEST_SUITE_P(Cases, LineOfSightTest,
                         ::testing::Values(SightCase{"Open", {"A....", ".....", "....B"}, true},
                                           SightCase{"WallBetween", {"A.#.B"}, false},
                                           SightCase{"DiagonalPastACorner", {"A#", ".B"}, false},
                                           SightCase{"ShallowSlopeGrazingAWall", {"A....", "..#.B"}, false},
                                           SightCase{"ShallowSlopeClear", {"A....", "....B", "..#.."}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NearestWalkableTest, PicksTheNearestOpenNodeWithinReach) {
    // Node (x, y) has its centre at (x + 0.5, y + 0.5).
    const GridData grid = Parse({"....", ".##.", ".##.", "...."});
    // A reach of 0 still finds the node whose centre is the point itself.
    EXPECT_EQ(grid.NearestWalkable({0.5f, 0.5f}, 0.0f), grid.Index(0, 0));
    // The centre of (0, 1) is 0.9 away and that of (1, 0) slightly over 1, so the closer one has
    // to win.
    EXPECT_EQ(grid.NearestWalkable({1.4f, 1.5f}, 2.0f), grid.Index(0, 1)) << "from inside the block";
    // The nearest centre is 1.5 away, within the reach of 2; from x = -10 it is 10.5.
    EXPECT_EQ(grid.NearestWalkable({-1.0f, 0.5f}, 2.0f), grid.Index(0, 0)) << "just off the grid";
    EXPECT_EQ(grid.NearestWalkable({-10.0f, 0.5f}, 2.0f), -1) << "far off the grid";
    // The closest open centres, such as (0.5, 1.5), are a full unit away.
    EXPECT_EQ(grid.NearestWalkable({1.5f, 1.5f}, 0.5f), -1) << "nothing open within reach";
}

TEST(NearestWalkableTest, PrefersTheWantedComponent) {
    // Two rooms split by a wall; a point in the wall is nearer the right room.
    const GridData grid = Parse({"..#.", "..#.", "..#."});
    // Read from a node in the left room, because the numbering of components is up to the grid.
    const int left = grid.Component(grid.Index(0, 0));
    const Vec2 inWall{2.7f, 1.5f};
    // From x = 2.7 the right room's centre at 3.5 is 0.8 away and the left room's at 1.5 is 1.2
    // away. Without a wanted component the right one wins; with it, the farther left node must.
    EXPECT_EQ(grid.NearestWalkable(inWall, 3.0f), grid.Index(3, 1));
    EXPECT_EQ(grid.NearestWalkable(inWall, 3.0f, left), grid.Index(1, 1));
    EXPECT_FALSE(grid.Connected(grid.Index(0, 0), grid.Index(3, 0)));
}

}  // namespace
}  // namespace kep
