// The sensor-driven wandering enemy on a bare floor built in code: a rig that moves the transform,
// a sight trigger that detects the player's layer, and the scene's alarm with a three-point route.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "game/ai/WanderingAI2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/PhysicsWorld.hpp"
#include "sensors/AlarmService.hpp"
#include "sensors/SteeringRig2D.hpp"
#include "sensors/TriggerSensor2D.hpp"

namespace kep {
namespace {

constexpr float kDt = 0.02f;
constexpr int kPlayerLayer = 8;
using State = WanderingAI2D::State;

class WanderingAI2DTest : public ::testing::Test {
  protected:
    WanderingAI2DTest() {
        PhysicsWorld::Of(rt);
        alarm = &rt.CreateObject("Alarm").AddComponent<AlarmService>();
        for (Vec2 p : {Vec2{0, 10}, Vec2{10, 10}, Vec2{20, 10}}) alarm->Waypoints.emplace_back(&Point(p));
        alarm->Links = {{0, 1}, {1, 2}};

        drone = &rt.CreateObject("Drone");
        rig = &drone->AddComponent<SteeringRig2D>();
        rig->MaxSpeed = 5.0f;
        rig->TurnSpeed = 0.0f;
        SceneObject& eye = rt.CreateObject("Sight", drone);
        auto& range = eye.AddComponent<CircleCollider2D>();
        range.radius = 3.0f;
        range.isTrigger = true;
        range.Refresh();
        sight = &eye.AddComponent<TriggerSensor2D>();
        sight->DetectionLayers = LayerMask::FromLayers({kPlayerLayer});
        ai = &drone->AddComponent<WanderingAI2D>();

        player = &rt.CreateObject("Player");
        player->SetLayer(kPlayerLayer);
        player->GetTransform().SetPosition(Vec2{50, 50});
        auto& body = player->AddComponent<CircleCollider2D>();
        body.radius = 0.3f;
        body.Refresh();
        player->AddComponent<CharacterController2D>();
    }
    Transform& Point(Vec2 at) {
        SceneObject& p = rt.CreateObject("Point");
        p.GetTransform().SetPosition(at);
        return p.GetTransform();
    }
    void Path(std::initializer_list<Vec2> points) {
        for (Vec2 p : points) ai->PatrolPath.emplace_back(&Point(p));
    }
    // Runs frames, noting each state the enemy enters.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt.Tick(kDt);
            for (; entries < ai->EntryCount(); ++entries) states.push_back(WanderingAI2D::StateName(ai->CurrentState()));
        }
    }
    // Frames until the enemy is in `state` (at most `limit`); false if it never gets there.
    bool Until(State state, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            if (ai->CurrentState() == state) return true;
            Frames(1);
        }
        return ai->CurrentState() == state;
    }
    // The player steps out of sight to `at`, where the enemy then looks for it, and walks off.
    void LeaveSightAt(Vec2 at) {
        player->GetTransform().SetPosition(at);
        ASSERT_TRUE(Until(State::Investigate, 5));
        player->GetTransform().SetPosition(Vec2{50, 50});
    }
    [[nodiscard]] Vec2 DronePosition() const { return drone->GetTransform().Position().xy(); }

    Runtime rt;
    AlarmService* alarm = nullptr;
    SceneObject* drone = nullptr;
    SteeringRig2D* rig = nullptr;
    TriggerSensor2D* sight = nullptr;
    WanderingAI2D* ai = nullptr;
    SceneObject* player = nullptr;
    std::vector<std::string> states;
    int entries = 0;
};

TEST_F(WanderingAI2DTest, ATwoPointPathGoesBackAndForthPausingAtEachEnd) {
    Path({{0, 0}, {4, 0}});
    ai->PauseTime = 0.5f;
    Frames(1);
    EXPECT_EQ(ai->CurrentState(), State::Patrol);
    EXPECT_EQ(ai->PatrolIndex(), 1);  // standing on point 0: reached at once
    ASSERT_TRUE(Until(State::Pause));  // then point 1, past the end: the direction flipped
    EXPECT_LT(Distance(DronePosition(), {4, 0}), 0.2f);  // the default arrive distance 0 still arrives
    EXPECT_FALSE(ai->ascending);
    ASSERT_TRUE(Until(State::Patrol));
    EXPECT_EQ(ai->PatrolIndex(), 0);  // from the nearest point (1), reached at once, on to 0
    ASSERT_TRUE(Until(State::Pause));
    EXPECT_LT(Distance(DronePosition(), {0, 0}), 0.2f);
    EXPECT_TRUE(ai->ascending);
}

TEST_F(WanderingAI2DTest, AZeroPauseOnAOnePointPathEntersAtMostOneStateAFrame) {
    Path({{0, 0}});
    Frames(40);
    EXPECT_LE(states.size(), 40u);
    EXPECT_GE(std::count(states.begin(), states.end(), "Pause"), 10);
}

TEST_F(WanderingAI2DTest, AnEmptyPathStandsGuardAndStillSees) {
    LogCapture log;
    Frames(5);
    EXPECT_EQ(ai->CurrentState(), State::Patrol);
    EXPECT_EQ(ai->PatrolIndex(), -1);
    EXPECT_EQ(ai->getNearestWaypointIndex(), -1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Drone: WanderingAI2D has no PatrolPath points; it stands guard"));
    player->GetTransform().SetPosition(Vec2{1, 0});
    Frames(2);
    EXPECT_EQ(ai->CurrentState(), State::Attack);
}

TEST_F(WanderingAI2DTest, TheDriftUsesBothPlaneAxesUpToWanderDistance) {
    ai->WanderDistance = 2.0f;
    float largestY = 0.0f;
    for (int i = 0; i < 50; ++i) {
        const Vec3 v = ai->wanderVector();
        EXPECT_NEAR(Length(v.xy()), 2.0f, 1e-4f);
        EXPECT_EQ(v.z, 0.0f);
        largestY = std::max(largestY, std::abs(v.y));
    }
    EXPECT_GT(largestY, 1.0f);
}

TEST_F(WanderingAI2DTest, KeepingTheTargetInSightSoundsTheAlarmAfterSoundAlarmTime) {
    for (float wait : {0.0f, 1.0f}) {
        alarm->StopAlarm();
        ai->SoundAlarmTime = wait;
        player->GetTransform().SetPosition(Vec2{1, 1});
        ASSERT_TRUE(Until(State::Attack, 10));
        EXPECT_EQ(ai->CurrentTarget(), player);
        EXPECT_EQ(alarm->IsAlarmOn(), wait == 0.0f) << wait;  // the first frame of an attack
        Frames(static_cast<int>(wait / kDt) + 1);
        EXPECT_TRUE(alarm->IsAlarmOn()) << wait;
        EXPECT_EQ(alarm->Tripper(), player);
        EXPECT_EQ(ai->CurrentState(), State::Attack);
    }
}

TEST_F(WanderingAI2DTest, ALostTargetIsLookedForWhereItWasThenTheEnemyPauses) {
    ai->SoundAlarmTime = 100.0f;
    ai->PauseTime = 100.0f;
    player->GetTransform().SetPosition(Vec2{2.5f, 0});
    ASSERT_TRUE(Until(State::Attack, 10));
    LeaveSightAt({3.5f, 0});
    ASSERT_TRUE(Until(State::Pause, 60));  // walked to where it was last and stopped seeking
    EXPECT_LT(Distance(DronePosition(), {3.5f, 0}), 0.2f);
    // Far away, it gives up after five seconds instead.
    rig->MaxSpeed = 0.1f;
    player->GetTransform().SetPosition(DronePosition() + Vec2{2.9f, 0});
    ASSERT_TRUE(Until(State::Attack, 10));
    LeaveSightAt(DronePosition() + Vec2{-40, 0});
    Frames(240);
    EXPECT_EQ(ai->CurrentState(), State::Investigate);
    Frames(20);
    EXPECT_EQ(ai->CurrentState(), State::Pause);
}

TEST_F(WanderingAI2DTest, AnAlarmDuringAnInvestigationWaitsForTheNextPause) {
    ai->SoundAlarmTime = 100.0f;
    ai->PauseTime = 1.0f;
    player->GetTransform().SetPosition(Vec2{2.5f, 0});
    ASSERT_TRUE(Until(State::Attack, 10));
    LeaveSightAt({3.5f, 0});
    alarm->StartAlarm(*player);
    Frames(10);
    EXPECT_EQ(ai->CurrentState(), State::Investigate);
    ASSERT_TRUE(Until(State::Pause, 100));
    Frames(2);
    EXPECT_EQ(ai->CurrentState(), State::Chase);
}

TEST_F(WanderingAI2DTest, ChasesAlongTheRouteAndGoesBackToPatrolWhenTheAlarmEnds) {
    Path({{0, 0}, {1, 0}});
    ai->PauseTime = 100.0f;
    player->GetTransform().SetPosition(Vec2{21, 11});
    Frames(2);
    alarm->StartAlarm(*player);
    ASSERT_TRUE(Until(State::Chase, 5));
    ASSERT_EQ(ai->ChaseRoute().size(), 3u);
    EXPECT_EQ(ai->CurrentTarget(), player);
    std::vector<int> visited;
    for (int i = 0; i < 600 && ai->CurrentState() == State::Chase; ++i) {
        if (visited.empty() || visited.back() != ai->RouteIndex()) visited.push_back(ai->RouteIndex());
        Frames(1);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2}));
    // At the route's end the route shrinks to one point: it turns on the tripper, who is in sight.
    EXPECT_EQ(ai->CurrentState(), State::Attack);
    LeaveSightAt(DronePosition() + Vec2{0, 3.5f});
    player->GetTransform().SetPosition(Vec2{-1, 11});  // back at the route's far end, unseen
    ASSERT_TRUE(Until(State::Pause, 400));
    ASSERT_TRUE(Until(State::Chase, 5));  // the alarm is still on
    EXPECT_EQ(ai->ChaseRoute().size(), 3u);
    alarm->StopAlarm();
    Frames(2);
    EXPECT_EQ(ai->CurrentState(), State::Patrol);
}

TEST_F(WanderingAI2DTest, ADestroyedTripperEndsTheChase) {
    Path({{0, 0}, {1, 0}});
    SceneObject& intruder = rt.CreateObject("Intruder");
    intruder.GetTransform().SetPosition(Vec2{20, 12});
    alarm->StartAlarm(intruder);
    ASSERT_TRUE(Until(State::Chase, 5));
    Frames(10);
    rt.Destroy(intruder);
    Frames(2);
    EXPECT_EQ(ai->CurrentState(), State::Patrol);
    EXPECT_FALSE(alarm->IsAlarmOn());
}

}  // namespace
}  // namespace kep
