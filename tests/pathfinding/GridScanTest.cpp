// Scanning the grid against the physics world, and the graphs a scene declares.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Random.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TypeRegistry.hpp"
#include "pathfinding/PathfindingGraphs.hpp"
#include "pathfinding/PathfindingService.hpp"
#include "pathfinding/PathfindingTypes.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/PhysicsTypes.hpp"
#include "physics/PhysicsWorld.hpp"
#include "physics/Tilemap.hpp"

namespace kep {
namespace {

// Builds small physics worlds, scans them into a 12 by 10 grid graph and compares the blocked
// nodes with what the colliders cover. The fixture holds a runtime, the physics world taken from
// it and one graph. A test first places obstacles, then calls Scan, then reads a snapshot, because
// a snapshot shows the state of the scan before it. The last test works without the fixture: it
// writes scene files to a temporary directory, loads one, ticks so its declared graph is scanned,
// then loads an empty scene and expects the graph to be gone.
constexpr int kObstacles = 16;

class GridScanTest : public ::testing::Test {
protected:
    GridScanTest() {
        GridGraphSettings s;
        s.width = 12;
        s.depth = 10;
        // Half of 12 by 10, so the grid covers x from 0 to 12 and y from 0 to 10.
        s.center = {6.0f, 5.0f, 0.0f};  // node (x, y) at (x + 0.5, y + 0.5)
        graph = std::make_shared<GridGraph>(s);
    }

    // The component is added before its size is known, so Refresh has to come after the size is
    // set. The returned reference lets a test make the box a trigger, disable it or move it.
    BoxCollider2D& Box(Vec2 at, Vec2 size, int layer = kObstacles, float rotation = 0.0f) {
        SceneObject& o = rt.CreateObject("Box");
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        o.GetTransform().SetRotation(rotation);
        auto& box = o.AddComponent<BoxCollider2D>();
        box.size = size;
        box.Refresh();
        return box;
    }

    // Lists nodes row by row from y = 0, with x rising inside a row. Expected lists must use the
    // same order, because vectors compare element by element.
    [[nodiscard]] std::vector<GridPoint> Blocked() const {
        std::vector<GridPoint> out;
        const auto data = graph->Snapshot();
        for (int y = 0; y < data->Depth(); ++y)
            for (int x = 0; x < data->Width(); ++x)
                if (!data->Walkable(x, y)) out.push_back({x, y});
        return out;
    }

    // Must stay above the world: members are initialised in declaration order, and the world is
    // looked up from the runtime.
    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::Of(rt);
    std::shared_ptr<GridGraph> graph;
};

// The box spans 5 to 6 on both axes, exactly the cell of node (5, 5). Neighbouring centres such as
// (4.5, 5.5) lie half a unit outside it and must stay open.
TEST_F(GridScanTest, ABoxFillingANodeBlocksThatNodeOnly) {
    Box({5.5f, 5.5f}, {1.0f, 1.0f});
    ASSERT_TRUE(graph->Scan(world));
    EXPECT_EQ(Blocked(), (std::vector<GridPoint>{{5, 5}}));
}

TEST_F(GridScanTest, TheCollisionDiameterWidensObstacles) {
    Box({5.5f, 5.5f}, {1.0f, 1.0f});
    // The diagonal centre (4.5, 4.5) is about 0.71 from the box corner (5, 5), inside the radius;
    // (3.5, 5.5) is 1.5 from the box edge, outside it.
    graph->collisionDiameter = 2.5f;  // radius 1.25: the eight neighbours, not two nodes away
    ASSERT_TRUE(graph->Scan(world));
    std::vector<GridPoint> expected;
    for (int y = 4; y <= 6; ++y)
        for (int x = 4; x <= 6; ++x) expected.push_back({x, y});
    EXPECT_EQ(Blocked(), expected);
}

TEST_F(GridScanTest, TriggersOtherLayersAndDisabledCollidersDoNotBlock) {
    Box({1.5f, 1.5f}, {1.0f, 1.0f}).SetTrigger(true);
    Box({2.5f, 2.5f}, {1.0f, 1.0f}, 0);
    Box({3.5f, 3.5f}, {1.0f, 1.0f}).SetEnabled(false);
    ASSERT_TRUE(graph->Scan(world));
    EXPECT_TRUE(Blocked().empty());
}

TEST_F(GridScanTest, ARescanSeesAnObstacleMovedByHand) {
    BoxCollider2D& crate = Box({2.5f, 2.5f}, {1.0f, 1.0f});
    ASSERT_TRUE(graph->Scan(world));
    const auto before = graph->Snapshot();
    // There is no Refresh and no tick after the move, so the scan itself has to pick up the new
    // position.
    crate.GetTransform().SetPosition(Vec3{8.5f, 7.5f, 0.0f});
    ASSERT_TRUE(graph->Scan(world));
    EXPECT_EQ(Blocked(), (std::vector<GridPoint>{{8, 7}}));
    EXPECT_FALSE(before->Walkable(2, 2)) << "a snapshot taken before the scan keeps its state";
    EXPECT_EQ(graph->ScanCount(), 2u);
}

// The scan only queries near obstacles; it must agree with a query at every node.
TEST_F(GridScanTest, AgreesWithAQueryAtEveryNode) {
    Random random(5);
    graph->collisionDiameter = 0.7f;
    for (int i = 0; i < 12; ++i) {
        // Centres may fall up to one unit outside the grid, so obstacles also reach in across its
        // border.
        const Vec2 at{random.Range(-1.0f, 13.0f), random.Range(-1.0f, 11.0f)};
        // Indices 0, 3, 6 and 9 become circles, the other eight rotated boxes.
        if (i % 3 == 0) {
            SceneObject& o = rt.CreateObject("Pillar");
            o.SetLayer(kObstacles);
            o.GetTransform().SetPosition(at);
            auto& c = o.AddComponent<CircleCollider2D>();
            c.radius = random.Range(0.2f, 1.5f);
            c.Refresh();
        } else {
            Box(at, {random.Range(0.2f, 3.0f), random.Range(0.2f, 3.0f)}, kObstacles, random.Range(0.0f, 90.0f));
        }
    }
    ASSERT_TRUE(graph->Scan(world));
    const auto data = graph->Snapshot();
    int blocked = 0;
    for (int y = 0; y < data->Depth(); ++y) {
        for (int x = 0; x < data->Width(); ++x) {
            const Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // 0.35 is half the collision diameter set above. The layer and trigger filter must
            // match the scan's, or the two answers would differ for reasons other than the
            // shortcut.
            const bool hit =
                world.OverlapCircle(centre, 0.35f, {LayerMask::FromLayers({kObstacles}), QueryTriggers::Ignore}) != nullptr;
            EXPECT_EQ(data->Walkable(x, y), !hit) << x << "," << y;
            blocked += hit ? 1 : 0;
        }
    }
    // Guards against a layout that blocks next to nothing, where agreement would prove little.
    EXPECT_GT(blocked, 10);
}

TEST_F(GridScanTest, TilemapWallsBlockExactlyTheirNodes) {
    SceneObject& level = rt.CreateObject("Level");
    auto& map = level.AddComponent<Tilemap>();
    map.rows = {"############", "#....#.....#", "#....#.....#", "#..........#", "#....#.....#",
                "######.#####", "#..........#", "#..........#", "#..........#", "############"};
    map.Rebuild();
    ASSERT_TRUE(graph->Scan(world));
    const auto data = graph->Snapshot();
    for (int row = 0; row < map.Height(); ++row) {
        for (int col = 0; col < map.Width(); ++col) {
            // Tile rows count from the top and nodes from the bottom: of ten rows, row 0 is y = 9
            // and row 9 is y = 0.
            const int y = map.Height() - 1 - row;
            EXPECT_EQ(data->Walkable(col, y), !map.IsWall({col, row})) << col << "," << row;
        }
    }
}

TEST(PathfindingGraphsTest, ASceneDeclaresScansAndTakesAwayItsGraphs) {
    // Registration comes before loading, since the scene file names its components by type string.
    RegisterEngineTypes(TypeRegistry::Global());
    RegisterPhysicsTypes(TypeRegistry::Global());
    RegisterPathfindingTypes(TypeRegistry::Global());
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kep-graphs-" + std::to_string(::getpid()) + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/Level.json") << R"({
      "objects": [
        { "name": "Map", "components": [ { "type": "Tilemap", "rows": ["#####", "#...#", "#####"] } ] },
        { "name": "Pathfinding", "components": [ { "type": "PathfindingGraphs",
            "graphs": [ { "center": [2.5, 1.5], "width": 5, "depth": 3, "searchMethod": "AStar",
                          "obstacleMask": ["Obstacles"], "landmarks": 2 } ] } ] }
      ]
    })";
    std::ofstream(dir / "scenes/Other.json") << R"({ "objects": [] })";
    {
        // The inner scope ends the runtime before the directory it loads scenes from is removed.
        Runtime rt;
        RegisterContentScenes(rt.Scenes(), dir);
        ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level"));
        PathfindingService& service = PathfindingService::Instance(rt);
        ASSERT_EQ(service.graphs.size(), 1u);
        const auto graph = service.FirstGridGraph();
        EXPECT_EQ(graph->searchMethod, SearchMethod::AStar);
        EXPECT_FALSE(graph->IsScanned()) << "scanned at Start, once every collider exists";
        rt.Tick(0.02f);
        ASSERT_TRUE(graph->IsScanned());
        const auto data = graph->Snapshot();
        // The walls around the 5 by 3 map leave (1, 1), (2, 1) and (3, 1).
        EXPECT_EQ(data->WalkableCount(), 3);
        EXPECT_EQ(data->LandmarkCount(), 2);
        EXPECT_TRUE(data->Walkable(1, 1));
        EXPECT_FALSE(data->Walkable(0, 1));

        rt.Scenes().LoadSceneNow("Other");
        EXPECT_TRUE(service.graphs.empty());
    }
    // With an error code, remove_all reports a failed cleanup there instead of throwing.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace kep
