// The flow field's three passes against hand-made grids and a Dijkstra oracle, its world-to-cell
// mapping, the icons of its display, and the grid controller's rebuilds and the ones it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <queue>
#include <random>
#include <vector>

#include "engine/Log.hpp"
#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "game/ai/EnemyPoints.hpp"
#include "game/navigation/FlowField.hpp"
#include "game/navigation/GridController.hpp"
#include "game/navigation/GridDebug.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/DebugDraw.hpp"
#include "render/SpriteRenderer.hpp"
#include "support/AllocationCounter.hpp"

namespace kep {
namespace {

// Checks a flow field whose passes run in a fixed order: CreateGrid lays out the cells,
// CreateCostField prices them from colliders, CreateIntegrationField sums costs outward from a
// destination, and CreateFlowField gives cells a direction towards a cheaper neighbour. The passes
// share one grid, stored column by column, so cell (x, y) sits at x * height + y. Tests place real
// colliders when the cost pass matters and otherwise write costs straight into the grid, with a
// plain Dijkstra search as the reference. The controller tests tick a runtime and check when the
// whole chain runs, and when it is refused.
class FlowFieldTest : public ::testing::Test {
  protected:
    // Refresh comes after layer, position and size are set, because the field tests query the
    // world without running a frame first.
    void Block(Vec2 at, Vec2 size, int layer) {
        SceneObject& o = rt.CreateObject("Block");
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        auto& box = o.AddComponent<BoxCollider2D>();
        box.size = size;
        box.Refresh();
    }
    // A field of `size` cells of side 1 whose cell costs are `costs` (column-major, as the grid).
    static FlowField WithCosts(Vector2Int size, const std::vector<int>& costs) {
        // Stands in for the cost pass. The list may not be longer than the grid, since each entry
        // is written to the cell of the same index; for size {3, 2}, entry 3 is cell (1, 1).
        FlowField field(0.5f, size);
        field.CreateGrid();
        for (std::size_t i = 0; i < costs.size(); ++i) {
            // The grid is exposed read-only, so the cast is the way to set a cost without
            // colliders.
            auto& cell = const_cast<Cell&>(field.grid()[i]);
            cell.cost = static_cast<std::uint8_t>(costs[i]);
        }
        return field;
    }

    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::Of(rt);
};

TEST_F(FlowFieldTest, OneCellIsItsOwnDestination) {
    FlowField field(0.5f, {1, 1});
    field.CreateGrid();
    field.CreateCostField(world);
    field.CreateIntegrationField(field.GetCellFromWorldOrigin({0, 0, 0}));
    field.CreateFlowField();
    const Cell& only = field.At({0, 0});
    // An empty cell normally costs 1; as the destination it ends up at 0.
    EXPECT_EQ(only.cost, 0);
    EXPECT_EQ(only.bestCost, 0);
    EXPECT_EQ(only.bestDirection, &GridDirection::None);
    EXPECT_EQ(only.worldPos, (Vec2{0, 0}));
}

TEST_F(FlowFieldTest, CostsComeFromObstaclesAndDefenses) {
    // Cells of side 1 on a 6 x 1 grid: centres at x = -2.5 ... 2.5.
    Block({-2.5f, 0}, {0.4f, 0.4f}, FlowField::kObstacleLayer);
    Block({-1.5f, 0}, {0.4f, 0.4f}, FlowField::kDefenseLayer);
    // The expected cost is 1 + 7 = 8, not 15: the number of defenses over a cell does not matter.
    Block({-1.5f, 0.1f}, {0.4f, 0.4f}, FlowField::kDefenseLayer);  // a second one raises it once
    Block({-0.5f, 0}, {0.4f, 0.4f}, FlowField::kDefenseLayer);
    Block({-0.5f, 0}, {0.3f, 0.3f}, FlowField::kObstacleLayer);  // both layers: impassable
    Block({0.5f, 0}, {0.4f, 0.4f}, 10);                          // another layer changes nothing
    // The block spans x 1.95 to 2.15, across the border of cells 4 and 5. Their test boxes have
    // side 0.5 and span 1.25 to 1.75 and 2.25 to 2.75, so it touches neither and both keep cost 1.
    Block({2.05f, 0}, {0.2f, 0.2f}, FlowField::kObstacleLayer);  // outside the half-side test box
    FlowField field(0.5f, {6, 1});
    field.CreateGrid();
    field.CreateCostField(world);
    std::vector<int> costs;
    for (int x = 0; x < 6; ++x) costs.push_back(field.At({x, 0}).cost);
    EXPECT_EQ(costs, (std::vector<int>{255, 8, 255, 1, 1, 1}));
}

TEST_F(FlowFieldTest, CostsMatchOneQueryPerCellWhateverTheShapes) {
    // The seed fixes the engine's numbers, but the distribution may map them differently in
    // another standard library. The expected costs are computed from the shapes, so nothing
    // depends on the exact layout.
    std::mt19937 random(11);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    const int layers[] = {FlowField::kObstacleLayer, FlowField::kDefenseLayer, 10};
    for (int i = 0; i < 60; ++i) {
        SceneObject& o = rt.CreateObject("Shape");
        o.SetLayer(layers[random() % 3]);
        o.GetTransform().SetPosition(Vec2{uniform(-9, 9), uniform(-7, 7)});
        // Of the 60 shapes 20 are circles, every second one a trigger, 20 are rotated boxes and 20
        // are upright boxes.
        if (i % 3 == 0) {
            auto& circle = o.AddComponent<CircleCollider2D>();
            circle.radius = uniform(0.1f, 1.5f);
            circle.isTrigger = i % 2 == 0;
            circle.Refresh();
        } else {
            if (i % 3 == 1) o.GetTransform().SetRotation(uniform(0, 90));
            auto& box = o.AddComponent<BoxCollider2D>();
            box.size = {uniform(0.1f, 3), uniform(0.1f, 3)};
            box.Refresh();
        }
    }
    // Covers x -9 to 9 and y -7 to 7, the range the centres are drawn from, so shapes near the rim
    // can hang over the edge.
    FlowField field(0.5f, {18, 14});
    field.CreateGrid();
    field.CreateCostField(world);
    const LayerMask mask = LayerMask::FromNames({"Obstacles", "Defenses"});
    for (const Cell& cell : field.grid()) {
        int expected = 1;
        // Asks the world once per cell with the same box of side 0.5 that the cost pass is
        // expected to test, not the full cell.
        for (const Collider2D* hit : world.OverlapBoxAll(cell.worldPos, {0.5f, 0.5f}, 0.0f, mask)) {
            const int layer = hit->GetObject().Layer();
            // An obstacle overrides whatever came before, and a defense counts only while the cost
            // is still 1, so the result does not depend on the order of the hits.
            if (layer == FlowField::kObstacleLayer) expected = 255;
            else if (layer == FlowField::kDefenseLayer && expected == 1) expected = 8;
        }
        ASSERT_EQ(cell.cost, expected) << cell.gridIndex.x << ", " << cell.gridIndex.y;
    }
}

TEST(CellTest, IncreaseCostSaturatesAtImpassable) {
    struct Case {
        int cost, amount, expected;
    };
    // The cost is one byte, so plain addition would wrap: 250 + 7 = 257 would become 1 and turn a
    // nearly impassable cell into a cheap one. 248 lands exactly on 255, while 247 gives 254 and
    // stays passable.
    for (const Case c : {Case{1, 7, 8}, Case{250, 7, 255}, Case{248, 7, 255}, Case{247, 7, 254}, Case{255, 7, 255}}) {
        Cell cell;
        cell.cost = static_cast<std::uint8_t>(c.cost);
        cell.IncreaseCost(c.amount);
        EXPECT_EQ(cell.cost, c.expected) << c.cost << " + " << c.amount;
    }
}

TEST_F(FlowFieldTest, EnclosedCellsStayUnreachedAndTiesGoToTheFirstDirection) {
    // 5 x 5: the centre cell walled in on all eight sides; destination the top-right corner.
    std::vector<int> costs(25, 1);
    // Sets the ring of eight cells around (2, 2) to 255 and leaves the centre itself at 1, so it
    // is passable but cannot be reached.
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y)
            if (x != 2 || y != 2) costs[static_cast<std::size_t>(x * 5 + y)] = 255;
    FlowField field = WithCosts({5, 5}, costs);
    field.CreateIntegrationField(field.At({4, 4}));
    field.CreateFlowField();
    EXPECT_EQ(field.At({2, 2}).bestCost, Cell::kUnreached);
    EXPECT_EQ(field.At({2, 2}).bestDirection, &GridDirection::None);
    // This wall cell borders open cells such as (0, 1) that are reached, yet it gets no sum
    // itself: impassable cells are not entered.
    EXPECT_EQ(field.At({1, 1}).bestCost, Cell::kUnreached);  // impassable
    EXPECT_EQ(field.At({4, 4}).bestDirection, &GridDirection::None);
    // (3, 4) and (4, 3) both cost 1 to the goal: (3, 3)'s north-east is the goal itself.
    EXPECT_EQ(field.At({3, 4}).bestDirection, &GridDirection::East);
    // From (0, 4): north is off the grid; east (1, 4) is best.
    EXPECT_EQ(field.At({0, 4}).bestDirection, &GridDirection::East);
    // On an open 3 x 3 grid towards (2, 2), (1, 1) takes the diagonal straight to the goal.
    FlowField open = WithCosts({3, 3}, std::vector<int>(9, 1));
    open.CreateIntegrationField(open.At({2, 2}));
    open.CreateFlowField();
    // Sums spread through the four sides only, so (1, 1) costs 2 and its north and east neighbours
    // 1 each. Directions look at all eight neighbours, which is how the goal's 0 on the diagonal
    // wins.
    EXPECT_EQ(open.At({1, 1}).bestDirection, &GridDirection::NorthEast);
    EXPECT_EQ(open.At({2, 0}).bestDirection, &GridDirection::North);
}

TEST_F(FlowFieldTest, NorthWinsATieWithEastAndNorthEastATieWithEast) {
    // Cell (1, 0) of a 3 x 2 grid, with its neighbours' best costs set by hand.
    FlowField field = WithCosts({3, 2}, std::vector<int>(6, 1));
    field.CreateIntegrationField(field.At({2, 1}));
    auto& goal = const_cast<Cell&>(field.At({2, 1}));
    // The goal is the north-east neighbour of (1, 0). Left at 0 it would beat both cells whose tie
    // is being tested.
    goal.bestCost = 5;  // hide the goal's own 0 from the diagonal
    auto& north = const_cast<Cell&>(field.At({1, 1}));
    auto& east = const_cast<Cell&>(field.At({2, 0}));
    north.bestCost = 1;
    east.bestCost = 1;
    field.CreateFlowField();
    EXPECT_EQ(field.At({1, 0}).bestDirection, &GridDirection::North);
    // Now north-east and east both hold 1 and north holds 2, the same as (1, 0) itself, so only
    // the first two compete.
    goal.bestCost = 1;  // north-east now ties with east; north is no better than the cell itself
    north.bestCost = 2;
    auto& from = const_cast<Cell&>(field.At({1, 0}));
    // Drops the North left by the first run, so the second run begins as on a fresh grid.
    from.bestDirection = &GridDirection::None;
    field.CreateFlowField();
    EXPECT_EQ(field.At({1, 0}).bestDirection, &GridDirection::NorthEast);
}

// Cheapest entered-cost sums by Dijkstra, sharing no code with the field.
std::vector<int> Reference(const std::vector<int>& costs, Vector2Int size, Vector2Int goal) {
    const int n = size.x * size.y;
    // Cells that are never reached keep 65535, which has to equal the field's own unreached value
    // because the caller compares those cells too.
    std::vector<int> best(static_cast<std::size_t>(n), 65535);
    auto slot = [&](int x, int y) { return static_cast<std::size_t>(x * size.y + y); };
    using Item = std::pair<int, int>;
    // std::greater turns the queue round so that the smallest sum comes out first.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    best[slot(goal.x, goal.y)] = 0;
    open.push({0, goal.x * size.y + goal.y});
    while (!open.empty()) {
        const auto [d, at] = open.top();
        open.pop();
        // A cell is pushed again whenever a cheaper way to it is found; the older, dearer entries
        // are dropped here.
        if (d > best[static_cast<std::size_t>(at)]) continue;
        const int x = at / size.y, y = at % size.y;
        // Four neighbours only, to match how the field adds up its sums. Diagonal steps here would
        // give lower totals than the field's.
        const int dx[] = {0, 1, 0, -1}, dy[] = {1, 0, -1, 0};
        for (int k = 0; k < 4; ++k) {
            const int nx = x + dx[k], ny = y + dy[k];
            if (nx < 0 || ny < 0 || nx >= size.x || ny >= size.y) continue;
            const int c = costs[slot(nx, ny)];
            // A step costs what the entered cell costs, so the starting cell adds nothing: from
            // the goal into a defense cell the sum is 0 + 8 = 8.
            if (c == 255 || d + c >= best[slot(nx, ny)]) continue;
            best[slot(nx, ny)] = d + c;
            open.push({d + c, nx * size.y + ny});
        }
    }
    return best;
}

TEST_F(FlowFieldTest, IntegrationMatchesDijkstraAndEveryArrowPointsDownhill) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        // Sides run from 1 to 17, which takes in grids of a single row or column.
        const Vector2Int size{1 + static_cast<int>(random() % 17), 1 + static_cast<int>(random() % 17)};
        std::vector<int> costs(static_cast<std::size_t>(size.x * size.y));
        for (int& c : costs) {
            const unsigned r = random() % 10;
            // About a fifth of the cells are walls, a fifth cost 8 and the rest 1, so blocked-off
            // regions and detours both turn up.
            c = r < 2 ? 255 : r < 4 ? 8 : 1;
        }
        const Vector2Int goal{static_cast<int>(random() % static_cast<unsigned>(size.x)),
                              static_cast<int>(random() % static_cast<unsigned>(size.y))};
        FlowField field = WithCosts(size, costs);
        // The goal is drawn without looking at its cost and may be a wall. Both sides still start
        // it at 0, so the sums spread from it all the same.
        field.CreateIntegrationField(field.At(goal));
        field.CreateFlowField();
        costs[static_cast<std::size_t>(goal.x * size.y + goal.y)] = 0;
        const std::vector<int> expected = Reference(costs, size, goal);
        for (const Cell& cell : field.grid()) {
            const std::size_t i = static_cast<std::size_t>(cell.gridIndex.x * size.y + cell.gridIndex.y);
            ASSERT_EQ(cell.bestCost, expected[i]) << "round " << round;
            const Vector2Int next = cell.gridIndex + cell.bestDirection->Vector;
            if (cell.bestDirection != &GridDirection::None) {
                // A strictly lower sum at each step means that following the arrows cannot go
                // round in a circle.
                EXPECT_LT(field.At(next).bestCost, cell.bestCost);
            }
        }
    }
}

TEST_F(FlowFieldTest, WorldPointsMapToTheirCellAndPointsOffTheGridClampToTheEdge) {
    FlowField field(0.5f, {4, 2});  // x -2..2, y -1..1
    field.CreateGrid();
    struct Case {
        Vec3 at;
        Vector2Int cell;
        bool inside;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With the grid centred on the origin and cells of side 1, the index is the whole part of x +
    // 2 and y + 1: (0.1, -0.1) gives 2.1 and 0.9, so cell (2, 0). Beyond the edge the index is
    // clamped, x = 50 giving 3, and NaN falls to index 0; Contains is how a caller tells these
    // points from real ones.
    for (const Case c : {Case{{-1.9f, -0.9f, 0}, {0, 0}, true}, Case{{1.9f, 0.9f, 0}, {3, 1}, true},
                         Case{{0.1f, -0.1f, 0}, {2, 0}, true}, Case{{50, 0.5f, 0}, {3, 1}, false},
                         Case{{-50, -50, 0}, {0, 0}, false}, Case{{nan, 0.5f, 0}, {0, 1}, false}}) {
        EXPECT_EQ(field.GetCellFromWorldOrigin(c.at).gridIndex, c.cell) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(field.Contains(c.at), c.inside);
    }
}

TEST_F(FlowFieldTest, ARebuildOfTheSameSizeAllocatesNothing) {
    Block({1, 1}, {2, 0.5f}, FlowField::kObstacleLayer);
    Block({-3, 0}, {1, 3}, FlowField::kDefenseLayer);
    FlowField field(0.5f, {16, 12});
    auto rebuild = [&] {
        field.CreateGrid();
        field.CreateCostField(world);
        field.CreateIntegrationField(field.GetCellFromWorldOrigin({-6, -5, 0}));
        field.CreateFlowField();
    };
    // The first run may allocate its storage, so the counter is created only after it.
    rebuild();
    // Copied out as a number, because the second run overwrites the cell.
    const int blocked = field.At({9, 7}).cost;
    AllocationCounter counter;
    rebuild();
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(field.At({9, 7}).cost, blocked);
}

TEST(GridDebugIconTest, ArrowsTurnAboutTheViewAxisToPointAlongTheirDirection) {
    const GridDirection* all[] = {&GridDirection::North,     &GridDirection::NorthEast, &GridDirection::East,
                                  &GridDirection::SouthEast, &GridDirection::South,     &GridDirection::SouthWest,
                                  &GridDirection::West,      &GridDirection::NorthWest};
    for (const GridDirection* d : all) {
        Cell cell;
        cell.bestDirection = d;
        const GridDebug::Icon icon = GridDebug::IconFor(cell);
        EXPECT_TRUE(icon.turned);
        // Two images serve eight directions: 0 is the straight arrow and 1 the diagonal one, and
        // the turn does the rest.
        EXPECT_EQ(icon.index, d->Vector.x != 0 && d->Vector.y != 0 ? 1 : 0);
        // Turning the angle back into a vector tests where the arrow really points without listing
        // eight angles.
        const Vec2 pointing = DirectionFromAngle(icon.degrees);
        const Vec2 wanted = NormalizeOrZero(Vec2{static_cast<float>(d->Vector.x), static_cast<float>(d->Vector.y)});
        EXPECT_TRUE(Approximately(pointing, wanted)) << d->Vector.x << ", " << d->Vector.y;
    }
    Cell blocked;
    blocked.cost = 255;
    // The cell has a direction as well as cost 255, which shows that being impassable takes
    // precedence over the arrow.
    blocked.bestDirection = &GridDirection::North;
    EXPECT_EQ(GridDebug::IconFor(blocked).index, 2);
    Cell goal;
    goal.cost = 0;
    EXPECT_EQ(GridDebug::IconFor(goal).index, 3);
}

// Adds a controller with its display to the flow field scene. Size and display are assigned after
// the components are added but before the first tick, early enough for the controller to use them.
class GridControllerTest : public FlowFieldTest {
  protected:
    GridControllerTest() {
        SceneObject& o = rt.CreateObject("Flow");
        debug = &o.AddComponent<GridDebug>();
        controller = &o.AddComponent<GridController>();
        controller->gridSize = {8, 6};
        controller->gridDebug = debug;
    }
    // Creates a goal the controller finds by its EnemyPoints component; without one, or a picked
    // goal, it has nothing to aim at.
    void Point(Vec2 at) {
        SceneObject& p = rt.CreateObject("Point");
        p.GetTransform().SetPosition(at);
        p.AddComponent<EnemyPoints>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Tick(0.02f);
    }
    LogCapture log;
    GridDebug* debug = nullptr;
    GridController* controller = nullptr;
};

TEST_F(GridControllerTest, RebuildsHalfASecondAfterStartAndThenEveryInterval) {
    Point({2, 1});
    // 24 frames are 0.48 s, just short of the half second; two more make 0.52 s and bring the
    // first rebuild.
    Frames(24);
    EXPECT_EQ(controller->RebuildCount(), 0);
    Frames(2);
    ASSERT_EQ(controller->RebuildCount(), 1);
    // The 8 x 6 grid spans x -4 to 4 and y -3 to 3, so the point (2, 1) falls in cell (2 + 4, 1 +
    // 3) = (6, 4).
    EXPECT_EQ(controller->curFlowField()->destinationCell()->gridIndex, (Vector2Int{6, 4}));
    EXPECT_EQ(debug->IconCount(), 48u);
    // Another 2 seconds bring exactly one more rebuild.
    Frames(100);
    EXPECT_EQ(controller->RebuildCount(), 2);
    // The icons show only with the overlay on.
    Frames(1);
    EXPECT_FALSE(debug->GetObject().Children().back()->GetComponent<SpriteRenderer>()->Enabled());
    DebugDraw::Of(rt).SetOverlay(GridDebug::kOverlay, true);
    Frames(1);
    EXPECT_TRUE(debug->GetObject().Children().back()->GetComponent<SpriteRenderer>()->Enabled());
}

TEST_F(GridControllerTest, SkipsARebuildItCannotMakeWithAWarning) {
    struct Case {
        const char* what;
        bool point;
        Vec2 at;
        float radius;
        const char* message;
    };
    // The grid reaches only to x = 4, so a point at x = 30 is off it. The controller refuses
    // instead of aiming at the edge cell that clamping would give.
    for (const Case c : {Case{"no points", false, {0, 0}, 0.5f, "Flow: GridController found no EnemyPoints to aim at; rebuild skipped"},
                         Case{"zero radius", true, {0, 0}, 0.0f, "Flow: GridController cannot build its flow field (cellRadius must be positive); rebuild skipped"},
                         Case{"off the grid", true, {30, 0}, 0.5f, "Flow: GridController's destination (30.00, 0.00) lies off the grid; rebuild skipped"}}) {
        // Each case has its own runtime and log, so neither a point nor a warning from an earlier
        // case can carry over.
        Runtime local;
        LogCapture capture;
        SceneObject& o = local.CreateObject("Flow");
        auto& d = o.AddComponent<GridDebug>();
        auto& g = o.AddComponent<GridController>();
        g.gridSize = {8, 6};
        g.cellRadius = c.radius;
        g.gridDebug = &d;
        if (c.point) {
            SceneObject& p = local.CreateObject("Point");
            p.GetTransform().SetPosition(c.at);
            p.AddComponent<EnemyPoints>();
        }
        // 30 frames are 0.6 s, past the half second at which the first rebuild falls due.
        for (int i = 0; i < 30; ++i) local.Tick(0.02f);
        EXPECT_EQ(g.RebuildCount(), 0) << c.what;
        EXPECT_EQ(g.curFlowField(), nullptr) << c.what;
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, c.message)) << c.what;
    }
}

TEST_F(GridControllerTest, APickedGoalReplacesTheEnemyPointsAndAMissingDisplayIsAnError) {
    Point({2, 1});
    Frames(1);
    // Only one frame has run, so the field checked next was built by the call itself and not by
    // the timer.
    controller->PickGoal({-3.5f, -2.5f});
    ASSERT_NE(controller->curFlowField(), nullptr);
    EXPECT_EQ(controller->curFlowField()->destinationCell()->gridIndex, (Vector2Int{0, 0}));
    // Three seconds leave time for timed rebuilds. Had they gone back to the point at (2, 1), the
    // destination would now be (6, 4).
    Frames(150);
    EXPECT_EQ(controller->curFlowField()->destinationCell()->gridIndex, (Vector2Int{0, 0}));

    SceneObject& bare = rt.CreateObject("Bare");
    auto& lone = bare.AddComponent<GridController>();
    lone.gridSize = {4, 4};
    // 40 frames are 0.8 s, so the first rebuild would be due by now; the missing display stops it,
    // with an error where the cases above give a warning.
    Frames(40);
    EXPECT_EQ(lone.RebuildCount(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Bare: GridController needs its gridDebug; no flow field is built"));
}

}  // namespace
}  // namespace kep
