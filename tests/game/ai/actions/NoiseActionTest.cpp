// Walking to a heard noise (each enemy's own copy of where it was), turning towards it, and turning
// towards the brain's target.
#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "game/ai/actions/AIActionFaceToNoiseTargetInRadius2D.hpp"
#include "game/ai/actions/AIActionFaceToTargetInRadius2D.hpp"
#include "game/ai/actions/AIActionPathfindMoveToNoisePosition2D.hpp"
#include "game/ai/actions/ActionTestSupport.hpp"
#include "game/noise/AINoiseBrain.hpp"
#include "game/noise/NoiseManager.hpp"

namespace kep {
namespace {

// Adds a noise brain to the scripted enemy and a noise manager to the scene, then follows a sound
// to the action that reacts to it. Entering "Act" is the turning point: the walking action copies
// the last noise into the enemy's NoiseTarget marker at that moment, and the facing action fixes
// its direction from the marker. Tests therefore begin in "Idle", prepare the noise or the marker,
// and only then enter the state.
class NoiseActionTest : public test::ActionFixture {
  protected:
    NoiseActionTest() {
        noiseBrain = &enemy->AddComponent<AINoiseBrain>();
        // The manager has its own object, so a test can destroy it and leave the enemy whole.
        manager = &rt.CreateObject("NoiseManager").AddComponent<NoiseManager>();
    }
    // Needs a living marker, so it cannot be used once a test has destroyed it.
    [[nodiscard]] Vec3 NoiseTarget() const { return noiseBrain->NoiseTarget->Position(); }

    AINoiseBrain* noiseBrain = nullptr;
    NoiseManager* manager = nullptr;
};

TEST_F(NoiseActionTest, WalksToTheNoiseHeardLastBeforeEnteringAndIsNotRedirectedLater) {
    auto& walk = AddAction<AIActionPathfindMoveToNoisePosition2D>();
    int detected = 0;
    walk.onTargetDetected.Add([&] { ++detected; });
    Begin(false);
    manager->EmitSound({3.0f, 4.0f}, 5.0f, 1.0f);
    manager->EmitSound({-6.0f, 2.0f}, 5.0f, 1.0f);
    brain->TransitionToState("Act");
    EXPECT_EQ(detected, 1);
    EXPECT_EQ(NoiseTarget(), Vec3(-6.0f, 2.0f, 0.0f));
    Frames(5);
    EXPECT_EQ(pathfinder->requests, 5) << "a path request every perform";
    EXPECT_EQ(pathfinder->requestedEnds.back(), Vec3(-6.0f, 2.0f, 0.0f));

    // A newer noise during the state must move neither the marker nor the end of the requested
    // paths.
    manager->EmitSound({8.0f, -8.0f}, 5.0f, 1.0f);
    Frames(5);
    EXPECT_EQ(NoiseTarget(), Vec3(-6.0f, 2.0f, 0.0f));
    EXPECT_EQ(pathfinder->requestedEnds.back(), Vec3(-6.0f, 2.0f, 0.0f));

    // Leaving clears the destination only: the walk's last input stays until something else stops it.
    const Vec2 moving = movement->MovementInput();
    // Without real movement here, the comparison after leaving would also hold for an enemy that
    // never walked.
    ASSERT_GT(Length(moving), 0.5f);
    Leave();
    EXPECT_FALSE(pathfinder->Target);
    Frames(3);
    EXPECT_EQ(movement->MovementInput(), moving);
}

TEST_F(NoiseActionTest, WithoutANoiseManagerTheNoiseTargetStaysWhereItWas) {
    AddAction<AIActionPathfindMoveToNoisePosition2D>();
    Begin(false);
    manager->EmitSound({3.0f, 4.0f}, 5.0f, 1.0f);
    // The marker is put at a place that differs from the noise at (3, 4), so a copy made on entry
    // would show.
    noiseBrain->NoiseTarget->SetPosition({1.0f, 1.0f, 0.0f});
    rt.Destroy(manager->GetObject());
    // Destroy is not immediate; this frame lets the manager go before the state is entered.
    Frames(1);
    brain->TransitionToState("Act");
    EXPECT_EQ(NoiseTarget(), Vec3(1.0f, 1.0f, 0.0f));
}

TEST_F(NoiseActionTest, FacesTheNoiseWithTheDirectionFixedOnEntry) {
    auto& face = AddAction<AIActionFaceToNoiseTargetInRadius2D>();
    enemy->GetTransform().SetPosition({2.0f, 2.0f, 0.0f});
    Begin(false);
    struct Case {
        Vec3 noise;
        Vec2 expected;
    };
    // From the enemy at (2, 2), the noise at (2, 6) is offset by (0, 4), which gives (0, 1), and
    // (-1, 2) is offset by (-3, 0), which gives (-1, 0). A noise on the enemy's own spot gives a
    // zero direction.
    for (const Case& c : {Case{{2.0f, 6.0f, 0.0f}, {0.0f, 1.0f}}, Case{{-1.0f, 2.0f, 0.0f}, {-1.0f, 0.0f}},
                          Case{{2.0f, 2.0f, 0.0f}, {0.0f, 0.0f}}}) {
        noiseBrain->NoiseTarget->SetPosition(c.noise);
        brain->TransitionToState("Act");
        EXPECT_EQ(face.Direction(), c.expected);
        // Moving the marker after entry separates two things: the facing keeps its old value while
        // the path request follows the marker.
        noiseBrain->NoiseTarget->SetPosition({9.0f, 9.0f, 0.0f});
        Frames(1);
        EXPECT_EQ(controller->CurrentDirection, c.expected)
            << "the direction from entry, not the moved marker";
        EXPECT_EQ(pathfinder->requestedEnds.back(), Vec3(9.0f, 9.0f, 0.0f)) << "heads for the noise marker";
        Leave();
        // The frame may have moved the enemy towards the marker, and the expected directions hold
        // only from (2, 2).
        enemy->GetTransform().SetPosition({2.0f, 2.0f, 0.0f});
    }
}

TEST_F(NoiseActionTest, WithoutANoiseTargetLogsAnErrorAndKeepsItsDirection) {
    auto& face = AddAction<AIActionFaceToNoiseTargetInRadius2D>();
    // Must be set before Begin runs the first frame, as the action takes its starting direction
    // from the orientation then.
    orientation->InitialFacingDirection = FacingDirections::West;
    Begin(false);
    rt.Destroy(noiseBrain->NoiseTarget->GetObject());
    Frames(1);
    LogCapture log;
    brain->TransitionToState("Act");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Target to look at is null"));
    EXPECT_EQ(face.Direction(), Vec2(-1.0f, 0.0f)) << "left: the orientation faced left at initialisation";
}

// Needs no noise parts, since this action looks at the brain's target.
class FaceTargetActionTest : public test::ActionFixture {};

TEST_F(FaceTargetActionTest, TurnsTowardsTheBrainTargetWithoutMoving) {
    auto& face = AddAction<AIActionFaceToTargetInRadius2D>();
    Begin();
    EXPECT_TRUE(face.ActionInProgress);
    LogCapture log;
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Target to look at is null"));
    EXPECT_EQ(face.Direction(), Vec2(1.0f, 0.0f));

    // From the origin, (0, -3) is straight down, so the direction has length 1 and not 3.
    brain->Target = MakePoint("Target", {0.0f, -3.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(face.Direction(), Vec2(0.0f, -1.0f));
    EXPECT_EQ(controller->CurrentDirection, Vec2(0.0f, -1.0f));
    EXPECT_EQ(pathfinder->requests, 0);
    EXPECT_EQ(Position(), Vec3::Zero());
}

}  // namespace
}  // namespace kep
