// Tracing the player's last known position, chasing the brain's target, and the warning of the
// actions that cannot move without a pathfinder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "game/ai/actions/AIActionPathfindMoveBackToPatrol2D.hpp"
#include "game/ai/actions/AIActionPathfinderToPlayer2D.hpp"
#include "game/ai/actions/AIActionReturnToStaticPosition.hpp"
#include "game/ai/actions/AIActionTraceLastPlayerPosition.hpp"
#include "game/ai/actions/ActionTestSupport.hpp"

namespace kep {
namespace {

// Runs the actions that go after the player and checks the marker they walk to, the times of their
// path requests and what they clean up on exit. The trace tests create the player and the action
// in SetUp, then Begin() places a "Lost Target" marker, and a counter fed by onTargetLost tells
// when the delay has run out. The chase test does without a player and gives the brain a target of
// its own. The last test builds bare runtimes without a pathfinder and looks only at the log.
class TraceActionTest : public test::ActionFixture, public ::testing::WithParamInterface<float> {
  protected:
    void SetUp() override {
        MakePlayer({5.0f, 0.0f, 0.0f});
        trace = &AddAction<AIActionTraceLastPlayerPosition>();
        trace->onTargetLost.Add([this] { ++lost; });
    }
    void MovePlayer(Vec3 to) { player->GetTransform().SetPosition(to); }
    // Needs the marker to exist, so call it after Begin() has entered the state.
    [[nodiscard]] Vec3 Marker() const { return trace->_lastKnownPosition->Position(); }

    AIActionTraceLastPlayerPosition* trace = nullptr;
    int lost = 0;
};

TEST_P(TraceActionTest, RefreshesTheMarkerOnceAfterTheDelay) {
    trace->delayToExtendTargetLocation = GetParam();
    Begin();
    const double entered = Now();
    ASSERT_TRUE(trace->_lastKnownPosition);
    EXPECT_EQ(trace->_lastKnownPosition->GetObject().Name(), "Lost Target");
    EXPECT_EQ(brain->Target, trace->_lastKnownPosition);
    EXPECT_EQ(Marker(), Vec3(5.0f, 0.0f, 0.0f)) << "where the player is as the trace begins";

    // Moving the player after the entry sets the old and the new position apart, so the marker's
    // place tells whether the refresh has happened.
    MovePlayer({5.0f, 6.0f, 0.0f});
    int frames = 0;
    while (lost == 0 && frames < 200) {
        // Checked before each step, so the marker must hold still right up to the frame in which
        // onTargetLost fires.
        EXPECT_EQ(Marker(), Vec3(5.0f, 0.0f, 0.0f));
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(Marker(), Vec3(5.0f, 6.0f, 0.0f));
    if (GetParam() == 0.0f) {
        EXPECT_EQ(frames, 1) << "a delay of 0 refreshes on the next frame";
    } else {
        EXPECT_NEAR(Now() - entered, GetParam(), 0.021);
    }
    // Even in the frame of the refresh the latest request still ends at the old spot; a path to
    // the new one comes in a later frame at the earliest.
    EXPECT_EQ(pathfinder->requestedEnds.back(), Vec3(5.0f, 0.0f, 0.0f))
        << "walking to the marker every frame";

    MovePlayer({-5.0f, -6.0f, 0.0f});
    // 100 frames are 2 s, four times the longer delay, which leaves ample time for a wrong second
    // refresh to show.
    Frames(100);
    EXPECT_EQ(Marker(), Vec3(5.0f, 6.0f, 0.0f)) << "refreshed once only";
    EXPECT_EQ(lost, 1);
}

INSTANTIATE_TEST_SUITE_P(Delays, TraceActionTest, ::testing::Values(0.0f, 0.5f));

// A plain TEST_F on a parameterised fixture runs once and has no parameter, so GetParam() must not
// be called here or in SetUp.
TEST_F(TraceActionTest, KeepsOneMarkerAndStopsTheCharacterOnExit) {
    Begin();
    Frames(3);
    ASSERT_TRUE(pathfinder->Target);
    // Sets an input by hand, so that the zero after Leave() must come from the exit and not from a
    // character that was already still.
    movement->SetMovement({0.5f, 0.5f});
    Leave();
    EXPECT_FALSE(pathfinder->Target);
    EXPECT_EQ(movement->MovementInput(), Vec2::Zero());
    MovePlayer({-4.0f, 2.0f, 0.0f});
    // The second entry moves the marker to the player's present place; the count below shows that
    // it reuses the first object instead of adding another.
    brain->TransitionToState("Act");
    EXPECT_EQ(Marker(), Vec3(-4.0f, 2.0f, 0.0f));
    Frames(2);
    EXPECT_EQ(CountObjectsNamed("Lost Target"), 1);
}

TEST_F(TraceActionTest, AGonePlayerLeavesTheMarkerWhereItWas) {
    trace->delayToExtendTargetLocation = 0.1f;
    Begin();
    MovePlayer({1.0f, 1.0f, 0.0f});
    // The player goes before the 0.1 s delay is over. The event still fires, but the marker keeps
    // (5, 0) and does not take the last place (1, 1).
    rt.Destroy(*player);
    Frames(10);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(Marker(), Vec3(5.0f, 0.0f, 0.0f));
}

class ChaseActionTest : public test::ActionFixture {};

TEST_F(ChaseActionTest, AsksForAPathOnEntryThenOncePerRepathRate) {
    auto& chase = AddAction<AIActionPathfinderToPlayer2D>();
    int sighted = 0;
    int lostTarget = 0;
    chase.onTargetSighted.Add([&] { ++sighted; });
    chase.onTargetLost.Add([&] { ++lostTarget; });
    brain->Target = MakePoint("Target", {10.0f, 5.0f, 0.0f});
    Begin();
    EXPECT_EQ(sighted, 1);
    std::vector<double> requestTimes;
    const double entered = Now();
    // 160 frames are 3.2 s, so requests at about 0.02, 1.02, 2.02 and 3.02 s fit and a fifth does
    // not. Each gap may be off by two frames.
    for (int i = 0; i < 160; ++i) {
        const int before = pathfinder->requests;
        Frames(1);
        if (pathfinder->requests != before) requestTimes.push_back(Now() - entered);
    }
    ASSERT_EQ(requestTimes.size(), 4u);
    EXPECT_NEAR(requestTimes[0], 0.02, 1e-6) << "the first perform after entry";
    for (std::size_t i = 1; i < requestTimes.size(); ++i)
        EXPECT_NEAR(requestTimes[i] - requestTimes[i - 1], 1.0, 0.041) << i;
    EXPECT_EQ(pathfinder->requestedEnds.back(), Vec3(10.0f, 5.0f, 0.0f));

    Leave();
    EXPECT_EQ(lostTarget, 1);
    EXPECT_FLOAT_EQ(chase.currentRate, 0.0f);
    EXPECT_FALSE(pathfinder->Target);
    EXPECT_EQ(movement->MovementInput(), Vec2::Zero());
}

// The actions that need a pathfinder say so, naming their object.
TEST(ActionWithoutPathfinderTest, WarnsNamingTheObject) {
    // AddComponent takes its type as a template argument, so each row wraps the call in a function
    // that the loop can run by name.
    const std::vector<std::pair<std::string, std::function<void(SceneObject&)>>> actions = {
        {"AIActionTraceLastPlayerPosition",
         [](SceneObject& o) { o.AddComponent<AIActionTraceLastPlayerPosition>(); }},
        {"AIActionPathfindMoveBackToPatrol2D",
         [](SceneObject& o) { o.AddComponent<AIActionPathfindMoveBackToPatrol2D>(); }},
        {"AIActionReturnToStaticPosition",
         [](SceneObject& o) { o.AddComponent<AIActionReturnToStaticPosition>(); }},
    };
    for (const auto& [name, add] : actions) {
        // A fresh runtime and log for each action keep one action's warning from satisfying the
        // check for another.
        Runtime rt;
        LogCapture log;
        SceneObject& enemy = rt.CreateObject("Guard");
        enemy.AddComponent<Character>();
        add(enemy);
        enemy.AddComponent<AIBrain>();
        // One tick is enough: the warning comes with initialisation, before any action has to
        // move.
        rt.Tick(0.02f);
        EXPECT_TRUE(test::LogHas(log, LogLevel::Warning, "Guard: " + name + " needs the pathfinding ability"))
            << name;
    }
}

}  // namespace
}  // namespace kep
