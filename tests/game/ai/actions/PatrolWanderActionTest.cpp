// Patrol between waypoints (the wait, the random pick, the wait outliving the state) and wandering
// between the scene's enemy points.
#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "engine/MathUtil.hpp"
#include "engine/Random.hpp"
#include "game/ai/EnemyPoints.hpp"
#include "game/ai/actions/AIActionPathfindPatrol2D.hpp"
#include "game/ai/actions/AIActionWanderAI2D.hpp"
#include "game/ai/actions/ActionTestSupport.hpp"

namespace kep {
namespace {

// Steps a small scene frame by frame and checks when the patrol and wander actions ask for paths
// and when they change points. Each test sets an action's fields first, then calls Begin() to
// initialise the brain and enter the action's state, then Frames(n) to advance the clock in 0.02 s
// steps. The patrol tests share two waypoints, a seeded random generator and StandOnA(), which
// fakes an arrival without any walking. The wander tests place their own points and read the rest
// timer and the path request counter to follow what the action does.
class PatrolActionTest : public test::ActionFixture {
  protected:
    void SetUp() override {
        enemy->GetTransform().SetPosition({-8.0f, 0.0f, 0.0f});
        a = &MakePoint("A", {0.0f, 0.0f, 0.0f});
        b = &MakePoint("B", {8.0f, 8.0f, 0.0f});
        patrol = &AddAction<AIActionPathfindPatrol2D>();
        patrol->waypoints = {a, b};
        // A seed whose next pick is B, so that the change of point shows.
        for (std::uint64_t seed = 1;; ++seed) {
            // Draws from a copy, so the runtime's generator still has the tested value ahead of
            // it. A draw of 1 is the index of B in {a, b}; the loop has no upper bound and ends at
            // the first seed that gives it.
            rt.GetRandom().Seed(seed);
            Random copy = rt.GetRandom();
            if (copy.Range(0, 2) == 1) break;
        }
    }
    // Stands the enemy on A, out of the pathfinder's way.
    void StandOnA() {
        // With both abilities forbidden the enemy stays on A even after the action picks B, so the
        // waiting flag and the pick can be checked without movement changing the distance.
        enemy->GetTransform().SetPosition(a->Position());
        movement->PermitAbility(false);
        pathfinder->PermitAbility(false);
    }

    Transform* a = nullptr;
    Transform* b = nullptr;
    AIActionPathfindPatrol2D* patrol = nullptr;
};

TEST_F(PatrolActionTest, WithNoDelayChangesPointOnlyAfterReachingItAndOnTheNextFrame) {
    Begin();
    EXPECT_EQ(patrol->currentWaypoint, a) << "the first waypoint at initialisation";
    // Taken after Begin(), so that requests made during entry do not count towards the ten.
    const int before = pathfinder->requests;
    Frames(10);
    EXPECT_EQ(pathfinder->requests, before + 10) << "a new path request on every perform";
    EXPECT_EQ(patrol->currentWaypoint, a);
    EXPECT_FALSE(patrol->IsWaiting()) << "not there yet";
    ASSERT_EQ(pathfinder->requestedEnds.back(), a->Position());

    StandOnA();
    // The first frame notices the arrival and starts the wait; the second ends it and picks.
    // Seeding in SetUp makes that pick B.
    Frames(1);
    EXPECT_TRUE(patrol->IsWaiting());
    EXPECT_EQ(patrol->currentWaypoint, a) << "a wait of 0 still ends in a later frame";
    Frames(1);
    EXPECT_FALSE(patrol->IsWaiting());
    EXPECT_EQ(patrol->currentWaypoint, b);
}

TEST_F(PatrolActionTest, TheWaitOutlivesThePatrolState) {
    patrol->delay = 1.0f;
    Begin();
    StandOnA();
    Frames(1);
    ASSERT_TRUE(patrol->IsWaiting());
    Leave();
    // 45 frames are 0.9 s, still inside the wait of 1 s; ten more make 1.1 s, past its end.
    Frames(45);
    EXPECT_EQ(patrol->currentWaypoint, a);
    Frames(10);
    EXPECT_EQ(patrol->currentWaypoint, b) << "the pick came although the state was left";
    EXPECT_FALSE(patrol->IsWaiting());
}

TEST_F(PatrolActionTest, WithoutWaypointsDoesNothing) {
    patrol->waypoints.clear();
    Begin();
    Frames(5);
    EXPECT_EQ(pathfinder->requests, 0);
    EXPECT_FALSE(patrol->currentWaypoint);
}

TEST_F(PatrolActionTest, PointsHandedOverAfterInitialisationAreWalked) {
    patrol->waypoints.clear();
    Begin();
    Frames(2);
    ASSERT_EQ(pathfinder->requests, 0);
    // B comes first here, the reverse of SetUp, so ending up at B shows that the new list was read
    // from its start.
    patrol->waypoints = {b, a};
    Frames(3);
    EXPECT_EQ(patrol->currentWaypoint, b) << "the first of the points given";
    ASSERT_EQ(pathfinder->requests, 3);
    EXPECT_EQ(pathfinder->requestedEnds.back(), b->Position());
}

class WanderActionTest : public test::ActionFixture {};

TEST_F(WanderActionTest, WithOneEnemyPointWalksThereAndStaysRepickingItEveryRest) {
    Transform& point = MakePoint("Point", {4.0f, 3.0f, 0.0f});
    point.GetObject().AddComponent<EnemyPoints>();
    auto& wander = AddAction<AIActionWanderAI2D>();
    wander.stoppingDistance = 1.5f;
    Begin();
    ASSERT_EQ(wander.waypoints.size(), 1u);
    EXPECT_EQ(wander.currentWaypoint, 0);

    // Walk there: the first arrival re-picks at once and starts a rest.
    int frames = 0;
    // Stops at the same 1.5 units as stoppingDistance; the cap of 300 frames, 6 s, turns a stuck
    // walk into a failure instead of a hang.
    while (PlanarDistance(Position(), point.Position()) > 1.5f && frames < 300) {
        Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 300) << "never arrived";
    Frames(1);
    // The tolerance is just over one step of 0.02 s, as the timer may already have lost a frame.
    EXPECT_NEAR(wander._restTimer, 2.0f, 0.021f);

    // Then stays, re-picking the same point once every rest.
    int repicks = 0;
    float last = wander._restTimer;
    const int requests = pathfinder->requests;
    for (int i = 0; i < 310; ++i) {  // 6.2 seconds
        Frames(1);
        // The timer counts down between picks, so a rise from one frame to the next means that it
        // was set again. With rests of about 2 s, 6.2 s hold three such rises.
        if (wander._restTimer > last) ++repicks;
        last = wander._restTimer;
        ASSERT_LE(PlanarDistance(Position(), point.Position()), 1.5f);
        ASSERT_EQ(wander.currentWaypoint, 0);
    }
    EXPECT_EQ(repicks, 3);
    // Both counts are whole numbers, so a tolerance of 0.5 still demands exactly 6.
    EXPECT_NEAR(pathfinder->requests - requests, 6, 0.5) << "one path request per repathRate";
}

TEST_F(WanderActionTest, WithoutEnemyPointsWarnsAndStaysInert) {
    LogCapture log;
    auto& wander = AddAction<AIActionWanderAI2D>();
    Begin();
    Frames(5);
    EXPECT_TRUE(test::LogHas(log, LogLevel::Warning, "Enemy: AIActionWanderAI2D found no EnemyPoints"));
    EXPECT_TRUE(wander.waypoints.empty());
    EXPECT_EQ(pathfinder->requests, 0);
}

}  // namespace
}  // namespace kep
