// The pathfinder's path arrival and per-frame rules, and the stand-alone waypoint controller, on an
// AI character built in code with searches on the main thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "engine/Log.hpp"
#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "framework/character/Health.hpp"
#include "game/navigation/AStarAIController2D.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"
#include "pathfinding/PathfindingService.hpp"
#include "pathfinding/Seeker.hpp"

namespace kep {
namespace {

// Ticks a small scene by hand and checks the movement input the pathfinder writes, frame by frame.
// The fixture builds a walkable grid, an enemy carrying the movement, seeker and pathfinder
// components, and a target, then runs one frame so that a test body starts with initialised
// abilities. Some tests pass a made path straight to OnPathComplete, which keeps distances exact
// and needs no search; others call SetNewDestination and run frames until the seeker delivers. The
// derived fixture adds the waypoint controller, which picks targets for the same pathfinder and
// reads its list of waypoints when it wakes.
constexpr float kDt = 0.02f;

// Builds a finished path without a search. A failed search is imitated by an empty point list with
// the error flag set.
PathPtr MakePath(std::vector<Vec3> points, bool error = false) {
    auto p = std::make_shared<Path>();
    p->points = std::move(points);
    p->error = error;
    return p;
}

class PathfinderTest : public ::testing::Test {
protected:
    PathfinderTest() {
        // NextFrame delivery means a path asked for in one frame arrives in a later one, so tests
        // that search run at least two frames before they look at the result.
        service.Configure({0, PathDelivery::NextFrame});
        GridGraphSettings s;
        s.width = 20;
        s.depth = 10;
        s.center = {10.0f, 5.0f, 0.0f};
        // One walkability byte per node: 20 x 10 = 200, all passable, so no path has to go round
        // anything.
        service.AddGridGraph(s)->SetWalkability(std::vector<std::uint8_t>(200, 1));

        enemy = &rt.CreateObject("Enemy");
        enemy->GetTransform().SetPosition(Vec3{5.0f, 5.0f, 0.0f});
        character = &enemy->AddComponent<Character>();
        enemy->AddComponent<CharacterController2D>();
        enemy->AddComponent<Health>();
        movement = &enemy->AddComponent<CharacterMovement>();
        // At full speed this is 5 x 0.02 = 0.1 unit a frame, the figure behind the frame counts
        // and distance tolerances below.
        movement->WalkSpeed = 5.0f;
        seeker = &enemy->AddComponent<Seeker>();
        pathfinder = &enemy->AddComponent<CharacterPathfinder2D>();
        target = &rt.CreateObject("Target").GetTransform();
        target->SetPosition(Vec3{15.5f, 5.5f, 0.0f});
        Frames(1);  // Start: abilities initialise
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Tick(kDt);
    }
    [[nodiscard]] Vec3 Position() const { return enemy->GetTransform().Position(); }

    Runtime rt;
    // Must stay declared after rt: members are initialised in declaration order and this one is
    // obtained from the runtime.
    PathfindingService& service = PathfindingService::Instance(rt);
    SceneObject* enemy = nullptr;
    Character* character = nullptr;
    CharacterMovement* movement = nullptr;
    Seeker* seeker = nullptr;
    CharacterPathfinder2D* pathfinder = nullptr;
    Transform* target = nullptr;
};

TEST_F(PathfinderTest, HoldsFiveOriginPointsAndHeadsForTheOriginUntilAPathArrives) {
    // The list has five entries while the count is 0, so the size of Waypoints alone does not tell
    // whether a path has arrived.
    EXPECT_EQ(pathfinder->Waypoints, std::vector<Vec3>(5, Vec3::Zero()));
    EXPECT_EQ(pathfinder->WaypointCount(), 0);
    pathfinder->Target = target;  // set as scene data would, without asking for a path
    Frames(1);
    const Vec3 toOrigin = NormalizeOrZero(Vec3::Zero() - Vec3{5.0f, 5.0f, 0.0f});
    EXPECT_TRUE(Approximately(pathfinder->Direction(), toOrigin));
    EXPECT_TRUE(Approximately(movement->MovementInput(), toOrigin.xy()));
}

TEST_F(PathfinderTest, AnArrivingPathSkipsThePointsAlreadyWithinReach) {
    std::vector<std::tuple<int, int, float>> progress;
    const int id = pathfinder->OnPathProgress.Add([&](int next, int count, float d) { progress.emplace_back(next, count, d); });
    // From (5, 5) the points lie 0, 0.5, 1, 2 and 4 away. The reach is 1 and includes its limit,
    // so the first three are skipped and index 3 is reported with its distance of 2.
    pathfinder->OnPathComplete(MakePath({{5.0f, 5.0f, 0}, {5.5f, 5.0f, 0}, {6.0f, 5.0f, 0}, {7.0f, 5.0f, 0}, {9.0f, 5.0f, 0}}));
    EXPECT_EQ(pathfinder->NextWaypointIndex, 3) << "a point exactly at the threshold counts as passed";
    EXPECT_EQ(pathfinder->WaypointCount(), 5);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0], std::make_tuple(3, 5, 2.0f));

    // An error leaves the path in force; listeners removed hear nothing more.
    pathfinder->OnPathProgress.Remove(id);
    pathfinder->OnPathComplete(MakePath({}, true));
    EXPECT_EQ(pathfinder->Waypoints.size(), 5u);
    EXPECT_EQ(pathfinder->NextWaypointIndex, 3);
    // A good path would be reported to a listener still attached, so the count staying at 1 proves
    // the removal; the failed path before it could not.
    pathfinder->OnPathComplete(MakePath({{6.0f, 5.0f, 0}}));
    EXPECT_EQ(progress.size(), 1u);
}

TEST_F(PathfinderTest, APathWithinReachEverywhereStopsTheCharacter) {
    float reported = -1.0f;
    pathfinder->OnPathProgress.Add([&](int, int, float d) { reported = d; });
    pathfinder->Target = target;
    // Starts from a non-zero input, so the zero seen after the frame must have been written by the
    // pathfinder.
    movement->SetMovement({1.0f, 0.0f});
    pathfinder->OnPathComplete(MakePath({{5.0f, 5.0f, 0}, {5.0f, 5.5f, 0}}));
    // An index equal to the number of points means none is left to head for.
    EXPECT_EQ(pathfinder->NextWaypointIndex, 2);
    EXPECT_FLOAT_EQ(reported, 0.5f) << "the distance to the last point";
    Frames(1);
    EXPECT_EQ(movement->MovementInput(), Vec2::Zero());
}

TEST_F(PathfinderTest, KeepsHeadingForItsPointUntilANewPathArrives) {
    pathfinder->Target = target;
    pathfinder->OnPathComplete(MakePath({{9.0f, 5.0f, 0}}));
    Frames(1);
    EXPECT_TRUE(Approximately(pathfinder->Direction(), Vec3{1.0f, 0.0f, 0.0f}));
    // Sixty frames at 0.1 unit cover up to 6 units, more than the 4 to the point. The index
    // staying 0 throughout shows that walking up to a point does not advance it.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        ASSERT_EQ(pathfinder->NextWaypointIndex, 0);
    }
    EXPECT_LT(Distance(Position(), Vec3{9.0f, 5.0f, 0}), 0.2f) << "it walked to the point and stayed round it";
    EXPECT_TRUE(pathfinder->ReachedDestination()) << "within reach of the last point";
}

TEST_F(PathfinderTest, SettingNoDestinationLeavesTheMovementInputAlone) {
    pathfinder->SetNewDestination(target);
    Frames(3);
    const Vec2 moving = movement->MovementInput();
    // Guards the comparison at the end: with an input of zero here, "unchanged" would prove
    // nothing.
    ASSERT_GT(Length(moving), 0.5f);
    // Clearing the target does not stop the character. The last input stays in force, so a caller
    // that wants a halt has to zero the movement itself.
    pathfinder->SetNewDestination(nullptr);
    EXPECT_FALSE(pathfinder->Target);
    Frames(3);
    EXPECT_EQ(movement->MovementInput(), moving);
}

TEST_F(PathfinderTest, DoesNothingUnlessTheConditionIsNormal) {
    for (ConditionStates condition : {ConditionStates::Frozen, ConditionStates::Dead, ConditionStates::Stunned,
                                      ConditionStates::ControlledMovement}) {
        // The path and the input are set up under Normal and the condition changes last, so the
        // frames that follow are the only thing under test.
        character->ConditionState.ChangeState(ConditionStates::Normal);
        pathfinder->Target = target;
        pathfinder->OnPathComplete(MakePath({{5.0f, 5.0f, 0}}));  // would zero the input if processed
        movement->SetMovement({0.0f, 1.0f});
        character->ConditionState.ChangeState(condition);
        Frames(2);
        EXPECT_EQ(movement->MovementInput(), Vec2(0.0f, 1.0f)) << static_cast<int>(condition);
    }
}

TEST_F(PathfinderTest, ReachingTheLastPointSetsTheFlagAndANewDestinationClearsIt) {
    // The new target is about 0.71 from the character, already within the reach of 1, so the two
    // frames only have to deliver the path and no walking is needed.
    target->SetPosition(Vec3{5.5f, 5.5f, 0.0f});
    pathfinder->SetNewDestination(target);
    Frames(2);
    EXPECT_TRUE(pathfinder->ReachedDestination());
    target->SetPosition(Vec3{15.5f, 5.5f, 0.0f});
    pathfinder->SetNewDestination(target);
    // No frame runs in between: the call itself clears the flag.
    EXPECT_FALSE(pathfinder->ReachedDestination());
}

TEST_F(PathfinderTest, WithoutASeekerNoPathIsAskedFor) {
    // Removes the fixture's own seeker, so a pending request could only come from the object
    // below. The enemy, movement, seeker and pathfinder pointers must not be used after this;
    // target belongs to another object and stays usable.
    rt.DestroyImmediate(*enemy);
    SceneObject& other = rt.CreateObject("NoSeeker");
    other.AddComponent<Character>();
    auto& lone = other.AddComponent<CharacterPathfinder2D>();
    Frames(1);
    lone.SetNewDestination(target);
    Frames(2);
    EXPECT_EQ(lone.WaypointCount(), 0);
    EXPECT_EQ(service.PendingCount(), 0u);
}

TEST_F(PathfinderTest, ReplanningEveryFrameWalksTheCharacterToTheTarget) {
    // The bound of 200 frames is 4 seconds, or 20 units at full speed, about twice the distance to
    // the target. It keeps a character that never arrives from hanging the test.
    for (int i = 0; i < 200 && !pathfinder->ReachedDestination(); ++i) {
        pathfinder->SetNewDestination(target);
        Frames(1);
    }
    EXPECT_TRUE(pathfinder->ReachedDestination());
    EXPECT_LT(Distance(Position(), target->Position()), 1.0f);
    ASSERT_TRUE(pathfinder->CurrentPath());
    EXPECT_EQ(pathfinder->Waypoints, pathfinder->CurrentPath()->points);
}

TEST_F(PathfinderTest, DebugDrawingAsksForAPathUntilOneArrivesAndDrawsItRed) {
    pathfinder->DebugDrawPath = true;
    pathfinder->Target = target;
    Frames(1);  // asks
    EXPECT_FALSE(seeker->IsDone());
    Frames(1);  // arrives, then drawn
    EXPECT_GT(pathfinder->WaypointCount(), 0);
    // Lines join neighbouring points, so n points give n - 1 lines.
    ASSERT_EQ(pathfinder->DebugLines().size(), pathfinder->Waypoints.size() - 1);
    EXPECT_EQ(pathfinder->DebugLines().front().color, Color::Red());
}

// Reuses the enemy scene for tests of the controller that drives the pathfinder.
class ControllerTest : public PathfinderTest {
protected:
    Transform& Waypoint(Vec3 at) {
        Transform& t = rt.CreateObject("Waypoint").GetTransform();
        t.SetPosition(at);
        return t;
    }
};

TEST_F(ControllerTest, WithoutWaypointsItLogsAndStaysInert) {
    // The capture has to exist before the controller is added: the object is active, so the error
    // is logged inside AddComponent, before any frame.
    LogCapture log;
    SceneObject& guard = rt.CreateObject("Guard");
    guard.AddComponent<Character>();
    auto& controller = guard.AddComponent<AStarAIController2D>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Please Add Waypoints"));
    EXPECT_FALSE(controller.characterPathfinder);
    Frames(2);
    EXPECT_EQ(controller.GetRandomPositionInRoom(), nullptr);
}

TEST_F(ControllerTest, ASingleWaypointIsPickedEveryTime) {
    Transform& only = Waypoint({6.0f, 5.0f, 0.0f});
    // Adding the controller to an active object would wake it with an empty list, the failing case
    // of the test above. Deactivating first lets the list be filled before it wakes.
    enemy->SetActive(false);
    auto& controller = enemy->AddComponent<AStarAIController2D>();
    controller.waypoints = {&only};
    enemy->SetActive(true);
    EXPECT_EQ(controller.characterPathfinder.Get(), pathfinder);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(controller.GetRandomPositionInRoom(), &only);
    // Standing at it, it keeps re-targeting the same point rather than waiting for an arrival.
    Frames(20);
    EXPECT_LT(Distance(Position(), only.Position()), 1.0f);
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        EXPECT_EQ(pathfinder->Target.Get(), &only);
        // A request still open after the frame, four frames running, shows that the controller
        // asks anew each time.
        EXPECT_FALSE(seeker->IsDone()) << "asked again this frame";
    }
}

TEST_F(ControllerTest, RoamsBetweenWaypointsPickingOneTargetPerArrival) {
    std::vector<Transform*> points = {&Waypoint({3.5f, 2.5f, 0}), &Waypoint({16.5f, 7.5f, 0}), &Waypoint({10.5f, 8.5f, 0})};
    SceneObject& guard = rt.CreateObject("Guard");
    guard.GetTransform().SetPosition(Vec3{10.0f, 5.0f, 0.0f});
    guard.SetActive(false);  // the list is set before it wakes, as scene data would
    guard.AddComponent<Character>();
    guard.AddComponent<CharacterController2D>();
    guard.AddComponent<CharacterMovement>().WalkSpeed = 8.0f;
    guard.AddComponent<Seeker>();
    auto& pf = guard.AddComponent<CharacterPathfinder2D>();
    auto& controller = guard.AddComponent<AStarAIController2D>();
    for (Transform* p : points) controller.waypoints.emplace_back(p);
    guard.SetActive(true);

    std::set<Transform*> visited;
    int targets = 0;
    Transform* last = nullptr;
    for (int i = 0; i < 1500; ++i) {
        Frames(1);
        // Counts changes of target, starting from null, so the first pick counts and picking the
        // same point twice running does not.
        if (pf.Target.Get() != last) {
            ++targets;
            last = pf.Target.Get();
        }
        // Positions are sampled after the frame's movement, so the limit is slightly wider than
        // the reach of 1.
        for (Transform* p : points)
            if (Distance(guard.GetTransform().Position(), p->Position()) <= 1.05f) visited.insert(p);
    }
    EXPECT_EQ(visited.size(), points.size());
    // The run lasts 1500 frames, so a controller that picked afresh in each of them would go far
    // past this limit.
    EXPECT_LT(targets, 60) << "one new target per arrival, not one per frame";
}

}  // namespace
}  // namespace kep
