/*
 * Checks that rows of tile symbols become a small set of wall rectangles and that these stand in
 * the world as box colliders. The Map helper fills in a switched-off object and then activates it,
 * which starts the build; later changes to rows or origin are followed by Rebuild. Tests compare
 * the rectangles with hand-worked lists or count cells, then query the world at tile centres. Row
 * 0 is the top row while world y grows upwards, and the expected positions depend on that flip.
 */
#include <random>
#include <string>
#include <vector>

#include "physics/PhysicsFixture.hpp"
#include "physics/Tilemap.hpp"

namespace kep::test {
namespace {

using Rects = std::vector<TileRect>;

class TilemapTest : public PhysicsTest {
  protected:
    // Fields are set while the object is off, as the scene loader does, so the first build sees them.
    Tilemap& Map(std::vector<std::string> rows, Vec2 position = {0, 0}, float tileSize = 1.0f) {
        SceneObject& o = rt.CreateObject("Level");
        o.SetActive(false);
        o.GetTransform().SetPosition(position);
        auto& map = o.AddComponent<Tilemap>();
        map.rows = std::move(rows);
        map.tileSize = tileSize;
        o.SetActive(true);
        return map;
    }
};

const std::vector<std::string> kRoom = {
    "##########",  //
    "#........#",  //
    "#........#",  //
    "#........#",  //
    "#........#",  //
    "#........#",  //
    "#........#",  //
    "##########",  //
};

TEST_F(TilemapTest, HollowRoomMergesIntoFourWallColliders) {
    Tilemap& map = Map(kRoom);
    EXPECT_EQ(map.Width(), 10);
    EXPECT_EQ(map.Height(), 8);
    // A rectangle is column, row, width, height. The top run is 10 wide and cannot grow down,
    // because row 1 is open in the middle. Columns 0 and 9 then run from row 1 to the bottom,
    // which leaves only the 8 cells between them in row 7.
    EXPECT_EQ(map.MergedRectangles(), (Rects{{0, 0, 10, 1}, {0, 1, 1, 7}, {9, 1, 1, 7}, {1, 7, 8, 1}}));

    SceneObject* root = map.WallsRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->Children().size(), 4u);
    // The children follow the order of the rectangles, so the first one is the top wall.
    const SceneObject& top = *root->Children()[0];
    EXPECT_EQ(top.Layer(), Layers::NameToLayer("Obstacles"));
    const auto* box = top.GetComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsSimulated());
    const Bounds2D bounds = box->Bounds();
    EXPECT_EQ(bounds.center, (Vec2{5.0f, 7.5f})) << "row 0 is the top row";
    EXPECT_EQ(bounds.extents, (Vec2{5.0f, 0.5f}));
    // The larger box spans y from 0.05 to 7.95 and cuts into the four walls. The smaller one spans
    // x from 1.05 to 8.95 and y from 1.05 to 6.95, just inside the open floor.
    EXPECT_EQ(world.OverlapBoxAll({5, 4}, {9.9f, 7.9f}, 0.0f).size(), 4u);
    EXPECT_TRUE(world.OverlapBoxAll({5, 4}, {7.9f, 5.9f}, 0.0f).empty()) << "the floor is open";
}

TEST_F(TilemapTest, MergeTakesRowRunsAndExtendsThemDown) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Rects expected;
    };
    // A run grows down only while the whole width below is wall, so "##." stops a run of three. In
    // the plus, the single cell at the top is met first and takes the column down through three
    // rows, which splits the middle row into two single cells. In the ragged map, column 0 is
    // taken down two rows and leaves a run of two beside it.
    const Case cases[] = {
        {"solid block", {"###", "###"}, {{0, 0, 3, 2}}},
        {"no walls", {"...", "..."}, {}},
        {"narrower row below stops the run", {"###", "##."}, {{0, 0, 3, 1}, {0, 1, 2, 1}}},
        {"plus: the stem goes down first", {".#.", "###", ".#."}, {{1, 0, 1, 3}, {0, 1, 1, 1}, {2, 1, 1, 1}}},
        {"ragged rows pad with empty", {"#", "###"}, {{0, 0, 1, 2}, {1, 1, 2, 1}}},
        {"pillars", {"#.#", "#.#", "..."}, {{0, 0, 1, 2}, {2, 0, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Maps from earlier cases stay active at the same place, which does no harm because only
        // the rectangles are read, not the world.
        EXPECT_EQ(Map(c.rows).MergedRectangles(), c.expected);
    }
}

TEST_F(TilemapTest, MergedRectanglesCoverExactlyTheWallsOfRandomMaps) {
    // The fixed seed gives the same maps on each run, so a failing trial number can be repeated.
    std::mt19937 random(7);
    for (int trial = 0; trial < 100; ++trial) {
        SCOPED_TRACE(trial);
        const int width = 1 + static_cast<int>(random() % 12), height = 1 + static_cast<int>(random() % 12);
        std::vector<std::string> rows(static_cast<std::size_t>(height),
                                      std::string(static_cast<std::size_t>(width), '.'));
        // A cell turns into wall for two of the three remainders, so about two thirds of a map is
        // solid and runs of many shapes occur.
        for (std::string& row : rows)
            for (char& ch : row)
                if (random() % 3 != 0) ch = '#';
        Tilemap& map = Map(rows, {-3, 2}, 0.5f);
        // Counts how many rectangles cover a cell. A wall must end at exactly 1: 0 would be a gap
        // and 2 an overlap. Open cells must stay at 0.
        std::vector<int> cover(static_cast<std::size_t>(width * height), 0);
        for (const TileRect& r : map.MergedRectangles())
            for (int y = r.row; y < r.row + r.height; ++y)
                for (int x = r.col; x < r.col + r.width; ++x)
                    ++cover[static_cast<std::size_t>(y * width + x)];
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool wall = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
                ASSERT_EQ(cover[static_cast<std::size_t>(y * width + x)], wall ? 1 : 0) << x << "," << y;
                // And the colliders stand where the tiles are.
                const Vec2 centre = map.CellToWorld({x, y});
                EXPECT_EQ(world.OverlapPoint(centre, LayerMask::FromLayers({16})) != nullptr, wall)
                    << x << "," << y;
            }
        }
        // The next trial builds at the same position, so these walls must be off or its open cells
        // would find them.
        map.GetObject().SetActive(false);
    }
}

TEST_F(TilemapTest, CellsAndWorldPointsConvertBothWays) {
    Tilemap& map = Map(kRoom, {10, 20}, 0.5f);
    map.origin = {1, 0};
    // The origin was set after Map had already built the walls, so the colliders have to be made
    // again.
    map.Rebuild();
    // Position (10, 20) plus origin (1, 0). With tiles of 0.5, cell (9, 0) is centred at 11 + 9.5
    // * 0.5 = 15.75 and, seven rows above the bottom one, at 20 + 7.5 * 0.5 = 23.75.
    EXPECT_EQ(map.BottomLeft(), (Vec2{11, 20}));
    EXPECT_EQ(map.CellToWorld({0, 7}), (Vec2{11.25f, 20.25f})) << "bottom-left cell";
    EXPECT_EQ(map.CellToWorld({9, 0}), (Vec2{15.75f, 23.75f})) << "top-right cell";
    for (int row = 0; row < map.Height(); ++row)
        for (int col = 0; col < map.Width(); ++col)
            EXPECT_EQ(map.WorldToCell(map.CellToWorld({col, row})), (TileCell{col, row}));
    // A point exactly on the bottom-left corner belongs to the cell above and to the right of it.
    EXPECT_EQ(map.WorldToCell({11.0f, 20.0f}), (TileCell{0, 7}));
    // The point is 0.2 of a tile left of the map. Cutting the fraction off would give column 0, so
    // the conversion has to round down to -1.
    EXPECT_FALSE(map.InBounds(map.WorldToCell({10.9f, 20.0f})));
    EXPECT_EQ(map.TileAt(0, 0), TileKind::Wall);
    EXPECT_EQ(map.TileAt(1, 1), TileKind::Floor);
    // Cells outside the map read as Empty and need no bounds check by the caller.
    EXPECT_EQ(map.TileAt(-1, 0), TileKind::Empty);
    EXPECT_TRUE(map.IsWall({9, 3}));
    EXPECT_FALSE(map.IsWall({4, 3}));
    EXPECT_EQ(map.EntryAt(0, 0)->name, "wall");
}

TEST_F(TilemapTest, UnknownSymbolIsLoggedWithItsCellAndReadAsFloor) {
    // Created before the map, since the error is logged during the build.
    LogCapture log;
    Tilemap& map = Map({"###", "#x#", "###"});
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Tilemap 'Level': unknown tile symbol 'x' at column 1, row 1; read as floor"));
    EXPECT_EQ(map.TileAt(1, 1), TileKind::Floor);
    // The cell counts as floor but has no palette entry, so callers of EntryAt must be ready for
    // null.
    EXPECT_EQ(map.EntryAt(1, 1), nullptr);
    EXPECT_EQ(map.MergedRectangles().size(), 4u) << "a ring";
    EXPECT_EQ(world.OverlapPoint(map.CellToWorld({1, 1})), nullptr);
}

TEST_F(TilemapTest, CustomPaletteAndWallLayer) {
    SceneObject& o = rt.CreateObject("Level");
    o.SetActive(false);
    auto& map = o.AddComponent<Tilemap>();
    // Replaces the whole palette; here "W" and "_" take the roles of wall and floor.
    map.palette = {{"W", TileKind::Wall, "brick", Color::Red()},
                   {"_", TileKind::Floor, "tiles", Color::Gray()}};
    map.wallLayer = 10;
    map.rows = {"W_W"};
    o.SetActive(true);
    // The floor tile between them keeps the two walls from merging into one run.
    EXPECT_EQ(map.MergedRectangles().size(), 2u);
    EXPECT_NE(world.OverlapPoint({0.5f, 0.5f}, LayerMask::FromLayers({10})), nullptr);
    EXPECT_EQ(map.EntryAt(1, 0)->name, "tiles");
}

TEST_F(TilemapTest, WallsStopABodyDrivenIntoThemAndReportCollisions) {
    Map(kRoom);
    SceneObject& mover = Object("Mover", {5, 4});
    Circle(mover, 0.3f);
    Rigidbody2D& rb = Body(mover);
    Record(mover);
    for (int i = 0; i < 150; ++i) {
        // Set again before each step because the contacts take away the speed into the walls.
        rb.SetLinearVelocity({7, 3});  // driven into the top-right corner
        Step();
        const Vec2 p = mover.GetTransform().Position().xy();
        // The room is open from 1 to 9 in x and 1 to 7 in y. With a radius of 0.3 the centre can
        // move between 1.3 and 8.7, and 1.3 and 6.7; the bounds allow 0.01 more for contact slack.
        ASSERT_GT(p.x, 1.29f);
        ASSERT_LT(p.x, 8.71f);
        ASSERT_GT(p.y, 1.29f);
        ASSERT_LT(p.y, 6.71f);
    }
    EXPECT_NEAR(mover.GetTransform().Position().x, 8.7f, 0.02f);
    EXPECT_NEAR(mover.GetTransform().Position().y, 6.7f, 0.02f);
    // The right and top walls are one merged collider apiece, so sliding along them into the
    // corner crosses no tile seams that would add further enters or exits.
    ASSERT_EQ(journal.lines.size(), 2u) << "one enter per wall it rests on";
    EXPECT_EQ(Tail(journal.lines[0]), "Mover CollisionEnter Wall");
    EXPECT_EQ(Tail(journal.lines[1]), "Mover CollisionEnter Wall");
}

TEST_F(TilemapTest, DisablingSwitchesTheWallsOffAndRebuildReplacesThem) {
    Tilemap& map = Map({"#.#"});
    ASSERT_NE(world.OverlapPoint({0.5f, 0.5f}), nullptr);
    // Acts on the wall colliders at once, in both directions, with no step in between.
    map.SetEnabled(false);
    EXPECT_EQ(world.OverlapPoint({0.5f, 0.5f}), nullptr);
    map.SetEnabled(true);
    EXPECT_NE(world.OverlapPoint({0.5f, 0.5f}), nullptr);

    map.rows = {"..#"};
    map.Rebuild();
    // The old walls stop answering queries as soon as Rebuild returns, although their objects last
    // until the frame ends.
    EXPECT_EQ(world.OverlapPoint({0.5f, 0.5f}), nullptr);
    EXPECT_NE(world.OverlapPoint({2.5f, 0.5f}), nullptr);
    Step();  // the old walls are destroyed at the end of the frame
    EXPECT_EQ(map.GetObject().Children().size(), 1u);
    // The new row holds a single wall tile, so one collider remains once the old two are gone.
    EXPECT_EQ(world.ColliderCount(), 1u);
}

}  // namespace
}  // namespace kep::test
