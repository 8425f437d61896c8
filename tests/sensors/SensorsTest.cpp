// The sensor package on small worlds built in code: what a trigger sensor detects and when it says
// so, how the steering rig moves and turns, and the alarm's life and routes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "pathfinding/PathfindingService.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/PhysicsWorld.hpp"
#include "physics/Rigidbody2D.hpp"
#include "sensors/AlarmService.hpp"
#include "sensors/SteeringRig2D.hpp"
#include "sensors/TriggerSensor2D.hpp"

namespace kep {
namespace {

// Frames(n) hands the runtime n * 0.02 seconds, so 50 ticks make one second. The frame counts in
// the tests rest on this step and must be reworked if it changes.
constexpr float kDt = 0.02f;
// Walls sit on a layer of their own, because sight blocking, wall avoidance and the graph's
// obstacle mask are all set to this layer alone. Walkers go on another one, so they never count as
// obstacles.
constexpr int kWalls = 10;
constexpr int kPlayer = 8;

// Gives each test a fresh runtime with helpers that build objects in it. The helpers return
// references to objects the runtime holds, so a reference must not be used once its object has
// been destroyed. Sensor callbacks append to the shared log, which lets a test check the order of
// announcements as well as the final state.
class SensorsTest : public ::testing::Test {
  protected:
    SceneObject& Object(const std::string& name, Vec2 at, int layer = 0) {
        SceneObject& o = rt.CreateObject(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        return o;
    }
    SceneObject& Wall(Vec2 at, Vec2 size) {
        SceneObject& o = Object("Wall", at, kWalls);
        auto& box = o.AddComponent<BoxCollider2D>();
        box.size = size;
        // Refresh comes after the field writes, here and in the other helpers, so that it works
        // from the final shape.
        box.Refresh();
        return o;
    }
    TriggerSensor2D& Sensor(Vec2 at, float radius) {
        SceneObject& o = Object("Sensor", at);
        auto& circle = o.AddComponent<CircleCollider2D>();
        circle.radius = radius;
        circle.isTrigger = true;
        circle.Refresh();
        auto& sensor = o.AddComponent<TriggerSensor2D>();
        sensor.BlockingLayers = LayerMask::FromLayers({kWalls});
        // Both callbacks run long after this helper has returned. They may refer to the sensor
        // component and to the fixture's log, but must not capture anything local to the helper.
        // LastChanged is read inside the callback, so an entry names the object of that very
        // change.
        sensor.OnDetected.Add([&] { log.push_back("seen " + sensor.LastChanged()->Name()); });
        sensor.OnLostDetection.Add([&] { log.push_back("lost " + sensor.LastChanged()->Name()); });
        return sensor;
    }
    SceneObject& Walker(const std::string& name, Vec2 at, bool controller = true) {
        SceneObject& o = Object(name, at, kPlayer);
        auto& circle = o.AddComponent<CircleCollider2D>();
        circle.radius = 0.3f;
        circle.Refresh();
        // Without the controller the object still has a collider to be detected, but a search by
        // component type passes it over.
        if (controller) o.AddComponent<CharacterController2D>();
        return o;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Tick(kDt);
    }
    // A 12 x 12 grid graph of unit nodes, searched on the main thread.
    GridGraph& Graph(Vec3 center) {
        auto& service = PathfindingService::Instance(rt);
        service.Configure({0, PathDelivery::NextFrame});
        GridGraphSettings s;
        // With unit nodes the graph reaches 6 units each way from its center: a center of (0, 0)
        // covers -6 to 6, and (5, 5) covers -1 to 11, enough to hold the alarm square's four
        // corners.
        s.width = 12;
        s.depth = 12;
        s.center = center;
        s.obstacleMask = LayerMask::FromLayers({kWalls});
        return *service.AddGridGraph(s);
    }

    Runtime rt;
    // Initialised from rt, so it must stay declared below it: members are built in declaration
    // order.
    PhysicsWorld& world = PhysicsWorld::Of(rt);
    std::vector<std::string> log;
};

TEST_F(SensorsTest, DetectsWhatEntersAndAnnouncesEachChange) {
    TriggerSensor2D& sensor = Sensor({0, 0}, 3.0f);
    SceneObject& walker = Walker("Walker", {5, 0});
    Frames(2);
    EXPECT_TRUE(sensor.DetectedObjects().empty());
    walker.GetTransform().SetPosition(Vec3{2, 0, 0});
    Frames(2);
    EXPECT_TRUE(sensor.IsDetected(walker));
    walker.GetTransform().SetPosition(Vec3{6, 0, 0});
    Frames(2);
    EXPECT_FALSE(sensor.IsDetected(walker));
    EXPECT_EQ(log, (std::vector<std::string>{"seen Walker", "lost Walker"}));
}

TEST_F(SensorsTest, AWallOnABlockingLayerHidesWhatIsBehindIt) {
    TriggerSensor2D& sensor = Sensor({0, 0}, 5.0f);
    SceneObject& walker = Walker("Walker", {3, 0});
    // The wall spans x 1.4 to 1.6 and y -1.5 to 1.5, across the straight line from the sensor to
    // the walker at (3, 0). The walker is in range throughout and never moves, so its later
    // detection comes from the wall's removal alone.
    SceneObject& wall = Wall({1.5f, 0}, {0.2f, 3.0f});
    Frames(2);
    EXPECT_FALSE(sensor.IsDetected(walker));
    rt.Destroy(wall);
    Frames(2);
    EXPECT_TRUE(sensor.IsDetected(walker));
}

TEST_F(SensorsTest, ViewAngleLooksAlongTheObjectsXAxis) {
    TriggerSensor2D& sensor = Sensor({0, 0}, 5.0f);
    sensor.ViewAngle = 90.0f;
    // Ahead lies about 14 degrees off the x axis and Behind 180. Turning the sensor by 180 degrees
    // makes that about 166 and 0, so the two swap without either having moved.
    SceneObject& ahead = Walker("Ahead", {2, 0.5f});
    SceneObject& behind = Walker("Behind", {-2, 0});
    Frames(2);
    EXPECT_TRUE(sensor.IsDetected(ahead));
    EXPECT_FALSE(sensor.IsDetected(behind));
    sensor.GetTransform().SetRotation(180.0f);
    Frames(1);
    EXPECT_FALSE(sensor.IsDetected(ahead));
    EXPECT_TRUE(sensor.IsDetected(behind));
}

TEST_F(SensorsTest, FiltersByComponentAndDropsDestroyedObjects) {
    TriggerSensor2D& sensor = Sensor({0, 0}, 5.0f);
    SceneObject& crate = Walker("Crate", {1, 1}, false);
    SceneObject& walker = Walker("Walker", {1, -1});
    Frames(2);
    EXPECT_EQ(sensor.DetectedObjects().size(), 2u);
    const auto characters = sensor.GetDetectedByComponent<CharacterController2D>();
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(&characters[0]->GetObject(), &walker);
    rt.Destroy(walker);
    Frames(1);
    EXPECT_TRUE(sensor.GetDetectedByComponent<CharacterController2D>().empty());
    EXPECT_TRUE(sensor.IsDetected(crate));
    sensor.SetEnabled(false);
    // No frame runs between disabling and this check: the sensor must empty its list and announce
    // the loss within SetEnabled itself.
    EXPECT_TRUE(sensor.DetectedObjects().empty());
    EXPECT_EQ(log.back(), "lost Crate");
}

TEST_F(SensorsTest, RigSeeksAPointAndStopsWithinArriveDistance) {
    SceneObject& mover = Object("Mover", {0, 0});
    auto& rig = mover.AddComponent<SteeringRig2D>();
    rig.MaxSpeed = 4.0f;
    rig.SetDestinationPoint({3, 0});
    EXPECT_TRUE(rig.IsSeeking());
    // Three units at speed 4 take at least 0.75 seconds; 150 frames give 3 seconds, which leaves
    // ample time for arrival. The mover has no controller or body, so the rig has to move the
    // object without them.
    Frames(150);
    EXPECT_FALSE(rig.IsSeeking());
    EXPECT_LE(Distance(mover.GetTransform().Position().xy(), Vec2{3, 0}), rig.ArriveDistance + 1e-4f);
    EXPECT_NEAR(mover.GetTransform().Rotation(), 0.0f, 1e-3f);  // turned along its way
}

TEST_F(SensorsTest, RigFollowsAMovingTransformAndFacesAnother) {
    SceneObject& mover = Object("Mover", {0, 0});
    mover.AddComponent<CharacterController2D>();
    auto& rig = mover.AddComponent<SteeringRig2D>();
    // Zero does not freeze the rotation: the mover must still end up facing Look.
    rig.TurnSpeed = 0.0f;
    SceneObject& goal = Object("Goal", {0, 4});
    SceneObject& look = Object("Look", {-5, 0});
    rig.SetDestination(&goal.GetTransform());
    rig.SetFaceTowards(&look.GetTransform());
    Frames(120);
    EXPECT_LT(Distance(mover.GetTransform().Position().xy(), Vec2{0, 4}), 0.2f);
    const Vec2 toLook = Vec2{-5, 0} - mover.GetTransform().Position().xy();
    // From (0, 4) the way to Look is (-5, -4), an angle of about -141 or 219 degrees. DeltaAngle
    // compares the two angles whichever form each is in.
    EXPECT_NEAR(DeltaAngle(mover.GetTransform().Rotation(), AngleFromDirection(toLook)), 0.0f, 1.0f);
    // The rig was given the transform, not a position, so moving the goal after arrival must start
    // it seeking again with no new SetDestination call.
    goal.GetTransform().SetPosition(Vec3{4, 4, 0});
    Frames(1);
    EXPECT_TRUE(rig.IsSeeking());
    EXPECT_GT(mover.GetComponent<CharacterController2D>()->CurrentMovement().x, 0.0f);
    rig.ClearDestination();
    Frames(1);
    EXPECT_FALSE(rig.IsSeeking());
    EXPECT_EQ(mover.GetComponent<CharacterController2D>()->CurrentMovement(), Vec2::Zero());
}

TEST_F(SensorsTest, RigSteersAwayFromAWallItsRaysMeet) {
    // The wall covers y 0.25 to 0.45, so the straight way along y = 0 misses it. Any sideways
    // velocity therefore comes from avoidance, and it must be negative, away from the wall.
    Wall({1.0f, 0.35f}, {4.0f, 0.2f});  // a wall just above the way ahead
    SceneObject& mover = Object("Mover", {0, 0});
    auto& rig = mover.AddComponent<SteeringRig2D>();
    rig.SetDestinationPoint({5, 0});
    Frames(2);
    EXPECT_EQ(rig.Velocity().y, 0.0f);  // blind to the wall until it feels for it
    rig.AvoidLayers = LayerMask::FromLayers({kWalls});
    Frames(1);
    EXPECT_LT(rig.Velocity().y, -0.1f);
}

TEST_F(SensorsTest, WithPathfindingTheRigWalksRoundAWallToItsDestination) {
    Wall({0, 0.5f}, {1, 7});  // x -0.5..0.5, y -3..4: between the two ends
    GridGraph& graph = Graph({0, 0, 0});
    // No frame has run since the wall was made, so its place is brought into the physics world
    // before the scan looks for obstacles.
    world.SyncTransforms();
    ASSERT_TRUE(graph.Scan(world));
    for (bool pathfinding : {false, true}) {
        SceneObject& mover = Object("Mover", {-3, 0.5f});
        mover.AddComponent<CharacterController2D>();
        auto& body = mover.AddComponent<CircleCollider2D>();
        body.radius = 0.3f;
        mover.AddComponent<Rigidbody2D>();
        body.Refresh();
        auto& rig = mover.AddComponent<SteeringRig2D>();
        rig.MaxSpeed = 4.0f;
        rig.UsePathfinding = pathfinding;
        rig.SetDestinationPoint({3, 0.5f});
        Frames(300);
        // The mover starts level with the middle of the wall, 3.5 units from either end, so
        // heading straight on cannot slide it past. Six seconds at speed 4 allow 24 units of
        // travel, enough for the way round.
        EXPECT_EQ(rig.IsSeeking(), !pathfinding) << pathfinding;  // straight on, it stays at the wall
        if (pathfinding) {
            EXPECT_NE(rig.CurrentPath(), nullptr);
        }
        // Clears the start position for the second pass, with a frame for the removal to take
        // effect.
        rt.Destroy(mover);
        Frames(1);
    }
}

// Adds an alarm to the sensor fixture and writes its starts and stops to the same log. The base
// class is built first, so the runtime is ready when this constructor creates the object.
class AlarmTest : public SensorsTest {
  protected:
    AlarmTest() {
        alarm = &Object("Alarm", {0, 0}).AddComponent<AlarmService>();
        alarm->OnAlarmStarted.Add([this] { log.push_back("on"); });
        alarm->OnAlarmStopped.Add([this] { log.push_back("off"); });
    }
    // Points along a square's edge: 0 (0,0), 1 (10,0), 2 (10,10), 3 (0,10).
    void Square(std::vector<AlarmWaypointLink> links) {
        const Vec2 at[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        // The order of insertion gives the indices that Links refer to. A second call would append
        // four more points while replacing the links, so call it once per test.
        for (Vec2 p : at) alarm->Waypoints.emplace_back(&Object("Point", p).GetTransform());
        alarm->Links = std::move(links);
    }
    std::vector<Vec2> RouteFrom(Vec2 from, Vec2 to) const {
        std::vector<Vec2> out;
        for (Transform* t : alarm->Route(from, to)) out.push_back(t->Position().xy());
        return out;
    }
    AlarmService* alarm = nullptr;
};

TEST_F(AlarmTest, StartsOnceNamesItsTripperAndStopsWhenTheTripperIsGone) {
    SceneObject& first = Object("First", {0, 0});
    SceneObject& second = Object("Second", {0, 0});
    EXPECT_FALSE(alarm->IsAlarmOn());
    alarm->StartAlarm(first);
    // A start while the alarm is already on changes nothing: the first tripper stays and no second
    // "on" is logged.
    alarm->StartAlarm(second);
    EXPECT_TRUE(alarm->IsAlarmOn());
    EXPECT_EQ(alarm->Tripper(), &first);
    rt.Destroy(first);
    Frames(1);
    EXPECT_FALSE(alarm->IsAlarmOn());
    // One more frame after the stop shows that "off" is not announced again.
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"on", "off"}));
}

TEST_F(AlarmTest, EndsAfterItsDuration) {
    alarm->Duration = 1.0f;
    alarm->StartAlarm(Object("Player", {0, 0}));
    // 45 ticks make 0.9 seconds and the next 10 bring it to 1.1, so the checks stand five ticks
    // either side of the one-second duration and do not depend on rounding.
    Frames(45);
    EXPECT_TRUE(alarm->IsAlarmOn());
    Frames(10);
    EXPECT_FALSE(alarm->IsAlarmOn());
    alarm->StartAlarm(Object("Again", {0, 0}));
    EXPECT_TRUE(alarm->IsAlarmOn());
    alarm->StopAlarm();
    EXPECT_EQ(log, (std::vector<std::string>{"on", "off", "on", "off"}));
}

TEST_F(AlarmTest, RoutesTheShortWayOverTheDesignersLinks) {
    Square({{0, 1}, {1, 2}, {2, 3}});  // no link 3-0: the long way round
    EXPECT_EQ(RouteFrom({-1, 0}, {1, 11}),
              (std::vector<Vec2>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // Written from 3 to 0 but walked from 0 to 3, so a link works both ways. The route drops from
    // 30 units to 10.
    alarm->Links.push_back({3, 0});
    EXPECT_EQ(RouteFrom({-1, 0}, {1, 11}), (std::vector<Vec2>{{0, 0}, {0, 10}}));
    // Both places are nearest to point 1, so the route is that single point.
    EXPECT_EQ(RouteFrom({9, 1}, {11, -1}), (std::vector<Vec2>{{10, 0}}));  // close: one point
    alarm->Links.clear();
    EXPECT_TRUE(RouteFrom({0, 0}, {10, 10}).empty());  // no way at all
}

TEST_F(AlarmTest, OnTheGridGraphLinksWaypointsThatSeeEachOther) {
    GridGraph& graph = Graph({5.0f, 5.0f, 0.0f});
    std::vector<std::uint8_t> open(144, 1);
    // A wall between points 0 and 3 (the left edge, x = 0, y 4..6).
    const GridData probe(12, 12, open, graph.Geometry());
    // The probe only turns world positions into node indices; the blocked cells are written to the
    // open array, which is then handed to the graph.
    for (int y = 0; y < 12; ++y)
        if (const GridPoint p = probe.WorldToGrid({0.0f, static_cast<float>(y)}); y >= 4 && y <= 6)
            open[static_cast<std::size_t>(probe.Index(p.x, p.y))] = 0;
    ASSERT_TRUE(graph.SetWalkability(open));
    // No links are given, so a route can only come from what the grid lets the points see.
    Square({});
    alarm->RouteGraph = AlarmRouteGraph::GridGraph;
    const std::vector<Vec2> route = RouteFrom({0, -1}, {0, 11});
    // Points 0 and 3 cannot see each other, but the diagonals are clear. Going 0-2-3 or 0-1-3
    // costs about 24.1 units against 30 along three edges. The two tie, so only the length and the
    // ends are checked, not which corner is used.
    ASSERT_EQ(route.size(), 3u);  // round through one far corner, never straight through the wall
    EXPECT_EQ(route.front(), (Vec2{0, 0}));
    EXPECT_EQ(route.back(), (Vec2{0, 10}));
}

}  // namespace
}  // namespace kep
