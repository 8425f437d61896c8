/*
 * Checks overlap and ray queries against hand-placed colliders, comparing the addresses returned
 * and, for lists, their order. The scenes are built through the fixture and queried without
 * running a step, so the tests also fix which changes show at once and which wait for a transform
 * sync. Layer masks and the trigger setting narrow the results. Overlap lists follow creation
 * order, whereas ray lists follow distance.
 */
#include <vector>

#include "physics/PhysicsFixture.hpp"

namespace kep::test {
namespace {

using Colliders = std::vector<Collider2D*>;

class QueriesTest : public PhysicsTest {
  protected:
    static constexpr int kEnemies = 9;
    static constexpr int kWalls = 16;
};

TEST_F(QueriesTest, OverlapsAreFilteredByMaskAndTriggersAndComeInCreationOrder) {
    // Created in this order, placed so that space order differs from creation order.
    Collider2D& c = Circle(Object("C", {1.5f, 0}, kEnemies), 0.5f);
    Collider2D& a = Box(Object("A", {-1.5f, 0}, kEnemies), {1, 1});
    Collider2D& wall = Box(Object("Wall", {0, 1.5f}, kWalls), {1, 1});
    Collider2D& sensor = Circle(Object("Sensor", {0, -1.5f}, kEnemies), 0.5f, true);
    Box(Object("Far", {10, 10}, kEnemies), {1, 1});

    // The four near colliders are centred 1.5 away and reach inwards by 0.5, so their closest
    // points are 1.0 from the origin and a radius of 1.2 touches them. Far stays out.
    EXPECT_EQ(world.OverlapCircleAll({0, 0}, 1.2f), (Colliders{&c, &a, &wall, &sensor}));
    EXPECT_EQ(world.OverlapCircleAll({0, 0}, 1.2f, LayerMask::FromLayers({kEnemies})),
              (Colliders{&c, &a, &sensor}));
    EXPECT_EQ(world.OverlapCircleAll({0, 0}, 1.2f, {LayerMask::FromLayers({kEnemies}), QueryTriggers::Ignore}),
              (Colliders{&c, &a}));
    EXPECT_TRUE(world.OverlapCircleAll({0, 0}, 1.2f, LayerMask::Nothing()).empty());
    EXPECT_EQ(world.OverlapCircle({0, 0}, 1.2f, LayerMask::FromLayers({kWalls})), &wall);
    EXPECT_EQ(world.OverlapBoxAll({0, 0}, {3.2f, 3.2f}, 0.0f), (Colliders{&c, &a, &wall, &sensor}));
    // The thin box spans 1.6 to either side but only 0.1 up and down. It meets the two colliders
    // on the x axis and misses the other two, whose nearest edges are at y = 1 and y = -1. Turned
    // by 90 degrees, it does the reverse.
    EXPECT_EQ(world.OverlapBoxAll({0, 0}, {3.2f, 0.2f}, 0.0f), (Colliders{&c, &a}));
    EXPECT_EQ(world.OverlapBoxAll({0, 0}, {3.2f, 0.2f}, 90.0f), (Colliders{&wall, &sensor}));

    // Starts with a collider that the query must not return, so a leftover entry would show up in
    // the comparison.
    std::vector<Collider2D*> reused{&wall};
    world.OverlapCircleAll({-1.5f, 0}, 0.1f, LayerMask::Everything(), reused);
    EXPECT_EQ(reused, (Colliders{&a})) << "the caller's vector is cleared first";
}

TEST_F(QueriesTest, OverlapsTestTheExactShapesWithoutTheContactSkin) {
    BoxCollider2D& diamond = Box(Object("Diamond", {0, 0}), {2, 2});
    diamond.GetTransform().SetRotation(45.0f);
    // The rotation was set after the box had been built and no step runs here, so without this
    // sync the queries would still meet the unturned square.
    world.SyncTransforms();
    Collider2D& disc = Circle(Object("Disc", {5, 0}), 1.0f);

    struct Case {
        Vec2 point;
        Collider2D* expected;
    };
    const float r = 1.41421356f;  // the diamond's corner distance
    // The turned square holds the points with |x| + |y| up to 1.414. The point (0.9, 0.9) adds up
    // to 1.8 and is outside, though the bounding box reaches 1.414 on both axes. For the disc,
    // (5.7, 0.7) is 0.99 from the centre and (5.72, 0.72) is 1.02, either side of the radius 1.
    const Case cases[] = {
        {{0, 0}, &diamond},         {{0.9f, 0.9f}, nullptr},  // inside its box, outside the turned square
        {{r - 0.01f, 0}, &diamond},                           // just inside a corner
        {{r + 0.005f, 0}, nullptr},                           // inside Box2D's skin, outside the shape
        {{5.7f, 0.7f}, &disc},                                // inside the circle
        {{5.72f, 0.72f}, nullptr},                            // inside its box only
        {{6.0f, 0}, &disc},                                   // on the edge: touching counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(world.OverlapPoint(c.point), c.expected);
    }
    // A unit box at (1.15, 1.15) reaches the diamond's side with its corner, but not once turned
    // 45 degrees, when its side faces the diamond's side.
    EXPECT_EQ(world.OverlapBoxAll({1.15f, 1.15f}, {1, 1}, 0.0f), (Colliders{&diamond}));
    // The box centre is 1.626 from the origin and the diamond's side is 1 away. Turned, the box
    // reaches back only 0.5, to 1.126, which leaves a gap. Unturned, its corner at (0.65, 0.65)
    // adds up to 1.3, which is inside the diamond.
    EXPECT_EQ(world.OverlapBoxAll({1.15f, 1.15f}, {1, 1}, 45.0f), Colliders{});
    // The circle spans x from 1.5 to 4.5: past the disc's edge at 4, but short of the corner at
    // 1.414.
    EXPECT_EQ(world.OverlapCircleAll({3.0f, 0}, 1.5f), (Colliders{&disc}))
        << "stops short of the diamond's corner";
}

TEST_F(QueriesTest, RaysStopAtTheClosestHitAndListAllHitsByDistance) {
    // Far is created before Near and Zone last, so a list in creation order would fail the
    // distance checks below.
    Collider2D& far = Box(Object("Far", {6, 0}, kWalls), {1, 4});
    Collider2D& near = Box(Object("Near", {3, 0}, kWalls), {1, 4});
    Collider2D& enemy = Circle(Object("Enemy", {4.5f, 0}, kEnemies), 0.25f);
    Collider2D& zone = Box(Object("Zone", {1, 0}, kEnemies), {1, 1}, true);

    // The direction has length 2 and no distance is given; triggers count by default, so the
    // sensor zone is the first hit.
    auto hit = world.Raycast({0, 0}, {2, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &zone);
    // With triggers left out, the first face is Near's left side at 3 - 0.5 = 2.5. The fraction is
    // measured against the full ray length: 2.5 / 100 = 0.025.
    hit = world.Raycast({0, 0}, {1, 0}, 100.0f, {LayerMask::Everything(), QueryTriggers::Ignore});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &near);
    EXPECT_NEAR(hit->point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit->fraction, 0.025f, 1e-6f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-5f);

    // The entry points lie at 0.5, 2.5, 4.25 and 5.5, so the order is zone, near, enemy, far.
    const auto all = world.RaycastAll({0, 0}, {1, 0}, 10.0f);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].collider, &zone);
    EXPECT_EQ(all[1].collider, &near);
    EXPECT_EQ(all[2].collider, &enemy);
    EXPECT_EQ(all[3].collider, &far);
    EXPECT_NEAR(all[3].distance, 5.5f, 1e-4f);

    hit = world.Raycast({0, 0}, {1, 0}, 100.0f, {LayerMask::FromLayers({kEnemies}), QueryTriggers::Ignore});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &enemy) << "the walls are not on the mask";
    // The ray ends at x = 2, before the first wall face at 2.5.
    EXPECT_FALSE(world.Raycast({0, 0}, {1, 0}, 2.0f, LayerMask::FromLayers({kWalls}))) << "too short";
    EXPECT_FALSE(world.Raycast({0, 0}, {0, 0}, 10.0f)) << "no direction";
    EXPECT_FALSE(world.Raycast({0, 0}, {1, 0}, -1.0f));
    // The scene has nothing at negative x, so a ray the other way finds no hit even with no
    // distance given.
    EXPECT_FALSE(world.Raycast({0, 0}, {-1, 0}));
}

TEST_F(QueriesTest, ARayIgnoresTheColliderItStartsIn) {
    // The ray starts at this circle's centre, so reporting the collider around the origin would
    // return Self instead of the wall.
    Circle(Object("Self", {0, 0}), 0.5f);
    Collider2D& wall = Box(Object("Wall", {3, 0}), {1, 1});
    const auto hit = world.Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &wall);
}

TEST_F(QueriesTest, QueriesSeeCollidersAsTheyAreEnabledAndRemoved) {
    SceneObject& o = Object("Crate", {0, 0});
    Collider2D& box = Box(o, {1, 1});
    EXPECT_EQ(world.OverlapPoint({0, 0}), &box) << "no step needed";
    // Switching the component or its whole object off hides the collider from the very next query,
    // unlike a transform change, which waits.
    box.SetEnabled(false);
    EXPECT_EQ(world.OverlapPoint({0, 0}), nullptr);
    box.SetEnabled(true);
    o.SetActive(false);
    EXPECT_EQ(world.OverlapPoint({0, 0}), nullptr);
    o.SetActive(true);

    // Moved by hand: seen after the next step, or right away through SyncTransforms.
    o.GetTransform().SetPosition(Vec2{5, 0});
    EXPECT_EQ(world.OverlapPoint({5, 0}), nullptr);
    world.SyncTransforms();
    EXPECT_EQ(world.OverlapPoint({5, 0}), &box);
    // With this flag on, the query picks up the pending move itself, so no SyncTransforms call
    // follows the next SetPosition.
    world.autoSyncTransforms = true;
    o.GetTransform().SetPosition(Vec2{7, 0});
    EXPECT_EQ(world.OverlapPoint({7, 0}), &box);
}

TEST_F(QueriesTest, OverlapsAgreeWhetherAMaskTakesInFewCollidersOrMany) {
    // A row of walls (many on their layer) with enemies among them (few on theirs).
    std::vector<Collider2D*> walls;
    // Wall i is centred at x = i, so an index into walls is also its position.
    for (int i = 0; i < 40; ++i) walls.push_back(&Box(Object("W", {static_cast<float>(i), 0}, kWalls), {1, 1}));
    Collider2D& a = Circle(Object("A", {3.0f, 1.0f}, kEnemies), 0.5f);
    Collider2D& b = Circle(Object("B", {30.0f, 1.0f}, kEnemies), 0.5f);
    Collider2D& sensor = Circle(Object("S", {3.5f, 1.5f}, kEnemies), 0.5f, true);
    const LayerMask enemies = LayerMask::FromLayers({kEnemies});
    const LayerMask both = LayerMask::FromLayers({kEnemies, kWalls});

    EXPECT_EQ(world.OverlapCircleAll({3, 1}, 1.0f, enemies), (Colliders{&a, &sensor}));
    EXPECT_EQ(world.OverlapCircleAll({3, 1}, 1.0f, {enemies, QueryTriggers::Ignore}), (Colliders{&a}));
    // Walls 2 and 4 are reached at their corners, 0.707 from the circle's centre; walls 1 and 5
    // have corners 1.58 away and stay out.
    EXPECT_EQ(world.OverlapCircleAll({3, 1}, 1.0f, both), (Colliders{walls[2], walls[3], walls[4], &a, &sensor}));
    EXPECT_EQ(world.OverlapCircleAll({30, 1}, 0.5f, enemies), (Colliders{&b}));

    // A layer change is seen by the next query, with no step in between, either way round.
    b.GetObject().SetLayer(kWalls);
    EXPECT_TRUE(world.OverlapCircleAll({30, 1}, 0.5f, enemies).empty());
    // The query's lowest point, y = 0.5, just touches the top of wall 30, and touching counts. The
    // wall comes first because it was created before b.
    EXPECT_EQ(world.OverlapCircleAll({30, 1}, 0.5f, LayerMask::FromLayers({kWalls})),
              (Colliders{walls[30], &b}));
    walls[3]->GetObject().SetLayer(kEnemies);
    // The wall joined this layer after a but was created earlier, and it is listed first: changing
    // layer does not change a collider's place in the order.
    EXPECT_EQ(world.OverlapCircleAll({3, 1}, 1.0f, {enemies, QueryTriggers::Ignore}), (Colliders{walls[3], &a}));

    // Colliders that go away or come in are seen at once.
    a.SetEnabled(false);
    EXPECT_EQ(world.OverlapCircleAll({3, 1}, 1.0f, {enemies, QueryTriggers::Ignore}), (Colliders{walls[3]}));
    Collider2D& c = Circle(Object("C", {3.0f, 1.0f}, kEnemies), 0.5f);
    EXPECT_EQ(world.OverlapCircleAll({3, 1}, 1.0f, {enemies, QueryTriggers::Ignore}), (Colliders{walls[3], &c}));
}

}  // namespace
}  // namespace kep::test
