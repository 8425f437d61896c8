// Back to the patrol path, back to the post, standing idle facing the initial way, and attacking a
// player who may hide.
#include <gtest/gtest.h>

#include <limits>

#include "framework/ai/PatrolPath.hpp"
#include "game/ai/actions/AIActionAttackPlayer2D.hpp"
#include "game/ai/actions/AIActionPathfindMoveBackToPatrol2D.hpp"
#include "game/ai/actions/AIActionReturnToStaticPosition.hpp"
#include "game/ai/actions/AIActionStandIdle2D.hpp"
#include "game/ai/actions/ActionTestSupport.hpp"

namespace kep {
namespace {

// Covers what an enemy does once a chase is over, and how it attacks. Both return actions walk to
// a marker object: one follows the current point of the patrol path, the other stays where the
// enemy stood at initialisation. The idle tests turn the enemy away and check which way it faces
// after a given number of frames. The attack tests follow the player's health, the action's delay
// and the invincibility together, since all three decide whether a hit lands.
class ReturnActionTest : public test::ActionFixture {};

TEST_F(ReturnActionTest, BackToPatrolWalksToThePathsCurrentPointThroughItsMarker) {
    auto& path = enemy->AddComponent<PatrolPath>();
    path.AbsolutePositions = true;
    path.PathElements = {{{6.0f, 0.0f, 0.0f}, 0.0f}, {{6.0f, 6.0f, 0.0f}, 0.0f}};
    auto& back = AddAction<AIActionPathfindMoveBackToPatrol2D>();
    // Checked before Begin(): the marker exists as soon as the component is added, while its
    // position is set later, when the action performs.
    ASSERT_TRUE(back._patrolTransformPoint) << "made when the action is created";
    EXPECT_EQ(back._patrolTransformPoint->GetObject().Name(), "Patrol Point");
    int entered = 0;
    back.onBackToPatrol.Add([&] { ++entered; });
    Begin();
    EXPECT_EQ(entered, 1);
    Frames(1);
    EXPECT_EQ(back._patrolTransformPoint->Position(), Vec3(6.0f, 0.0f, 0.0f));
    // The test moves the path on by itself; the action reads the current point again in the next
    // frame and shifts the same marker to (6, 6).
    path.AdvanceToNextPoint();
    Frames(1);
    EXPECT_EQ(back._patrolTransformPoint->Position(), Vec3(6.0f, 6.0f, 0.0f));
    EXPECT_EQ(pathfinder->requests, 2);
    EXPECT_EQ(pathfinder->requestedEnds.back(), Vec3(6.0f, 6.0f, 0.0f));
    EXPECT_EQ(CountObjectsNamed("Patrol Point"), 1);
}

TEST_F(ReturnActionTest, ReturnToStaticPositionWalksBackToWhereTheEnemyStoodAtStart) {
    // Must come before Begin(), since the post is taken from the enemy's position at
    // initialisation.
    enemy->GetTransform().SetPosition({3.0f, -2.0f, 0.0f});
    auto& post = AddAction<AIActionReturnToStaticPosition>();
    int idle = 0;
    post.onBackToIdle.Add([&] { ++idle; });
    Begin(false);
    ASSERT_TRUE(post._initialTransformPoint);
    EXPECT_EQ(post._initialTransformPoint->GetObject().Name(), "Initial Static Point");
    EXPECT_EQ(post._initialTransformPoint->Position(), Vec3(3.0f, -2.0f, 0.0f));

    // Moved away before "Act" is entered, so there is a real way back, and the post must not
    // follow the enemy.
    enemy->GetTransform().SetPosition({-5.0f, 5.0f, 0.0f});
    brain->TransitionToState("Act");
    EXPECT_EQ(idle, 1);
    Frames(200);
    // The pathfinder counts a point as reached within its own threshold, so the enemy may stop
    // that far short; 0.1 is slack.
    EXPECT_LE(Distance(Position(), Vec3(3.0f, -2.0f, 0.0f)), pathfinder->DistanceToWaypointThreshold + 0.1f);
    EXPECT_EQ(post._initialTransformPoint->Position(), Vec3(3.0f, -2.0f, 0.0f));
}

TEST_F(ReturnActionTest, StandIdleTurnsBackToTheInitialFacing) {
    orientation->InitialFacingDirection = FacingDirections::North;
    AddAction<AIActionStandIdle2D>();
    Begin();
    // Turned away by hand, so that one frame of the action has something to undo.
    orientation->Face(FacingDirections::West);
    Frames(1);
    EXPECT_EQ(orientation->CurrentFacingDirection(), FacingDirections::North);
    EXPECT_EQ(controller->CurrentDirection, Vec2(0.0f, 1.0f));
}

// A sentry's turn on its post: its own way for turnEvery seconds, turnTo for turnFor, round again;
// re-entering the state starts on its own way; lengths that are not positive mean no turning.
TEST_F(ReturnActionTest, StandIdleTurnsOnThePostWhenAskedAndRestartsOnEntry) {
    orientation->InitialFacingDirection = FacingDirections::West;
    auto& idle = AddAction<AIActionStandIdle2D>();
    // One round lasts 1.5 s, or 75 frames: 50 facing West, then 25 facing South.
    idle.turnEvery = 1.0f;
    idle.turnFor = 0.5f;
    idle.turnTo = FacingDirections::South;
    Begin();
    constexpr int kFramesPerSecond = 50;  // the fixture's step
    struct Case {
        int frame;  // frames since the state began
        FacingDirections facing;
    };
    int at = 0;
    // The samples are frames 10, 55, 80 and 130, or 0.2, 1.1, 1.6 and 2.6 s. The last two fall 0.1
    // and 1.1 s into the second round. The extra 5 frames keep each sample clear of the moment of
    // turning.
    for (const Case c : {Case{10, FacingDirections::West}, Case{kFramesPerSecond + 5, FacingDirections::South},
                         Case{kFramesPerSecond * 3 / 2 + 5, FacingDirections::West},
                         Case{kFramesPerSecond * 5 / 2 + 5, FacingDirections::South}}) {
        // Frames() takes a number of steps, so the cases must be listed in rising order.
        Frames(c.frame - at);
        at = c.frame;
        EXPECT_EQ(orientation->CurrentFacingDirection(), c.facing) << "frame " << c.frame;
    }
    // Left while facing South, so facing West soon after the new entry shows that the clock began
    // again.
    Leave();
    Frames(1);
    brain->TransitionToState("Act");
    Frames(2);
    EXPECT_EQ(orientation->CurrentFacingDirection(), FacingDirections::West) << "a new entry starts on its own way";

    // With turnEvery at 1, a time of 1.2 s would fall in the turned part. Zero, negative and
    // infinite lengths all give back the facing passed in.
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
        idle.turnEvery = bad;
        EXPECT_EQ(idle.FacingAfter(1.2, FacingDirections::East), FacingDirections::East) << bad;
    }
}

class AttackActionTest : public test::ActionFixture {
  protected:
    void SetUp() override {
        MakePlayer({1.0f, 0.0f, 0.0f});
        attack = &AddAction<AIActionAttackPlayer2D>();
    }
    AIActionAttackPlayer2D* attack = nullptr;
};

TEST_F(AttackActionTest, HitsAtOnceAndNotWhileThePlayerHidesWithTheDelayStoppingAtZero) {
    // Each hit now costs 1 + 0.5, so the health goes from 10 to 8.5, 7 and 5.5 over this test.
    attack->TypedDamages = {{"Poison", 0.5f}};
    Begin();
    EXPECT_EQ(attack->player, player) << "the object tagged Player";
    EXPECT_FALSE(attack->IsAttackSuccess());
    Frames(1);
    EXPECT_TRUE(attack->IsAttackSuccess());
    EXPECT_FLOAT_EQ(playerHealth->CurrentHealth, 8.5f) << "base damage plus the typed damage";
    EXPECT_EQ(playerHealth->LastInstigator, enemy);
    EXPECT_FLOAT_EQ(attack->currentDelay, 0.3f);

    hide->isHidden = true;
    Frames(100);  // two seconds: the invincibility of the first hit is long over
    EXPECT_FLOAT_EQ(playerHealth->CurrentHealth, 8.5f) << "hidden players are not hit";
    // The delay runs down while the player hides and stops at exactly 0, which is why the first
    // frame in the open lands a hit.
    EXPECT_EQ(attack->currentDelay, 0.0f);

    hide->isHidden = false;
    Frames(1);
    EXPECT_FLOAT_EQ(playerHealth->CurrentHealth, 7.0f) << "hit again as soon as the player comes out";
    EXPECT_FLOAT_EQ(attack->currentDelay, 0.3f);

    // A new entry resets the success flag and the delay, and hits at once (once invincibility ends).
    Leave();
    // 60 frames are 1.2 s, longer than the one second of invincibility, so the hit after the new
    // entry can land.
    Frames(60);
    brain->TransitionToState("Act");
    EXPECT_FALSE(attack->IsAttackSuccess());
    EXPECT_EQ(attack->currentDelay, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(playerHealth->CurrentHealth, 5.5f);
}

TEST_F(AttackActionTest, WithTheDefaultsTheInvincibilityDecidesWhichHitsLand) {
    Begin();
    // Attempts come at about 0.02, 0.34, 0.66, 0.98 and 1.30 s. The first lands, the next three
    // fall within its second of invincibility, and the one at 1.30 lands. Invincibility then lasts
    // past the end at 2 s, so two hits of 1 leave 8.
    Frames(100);  // attempts about every 0.32 s; one second of invincibility after each landed hit
    EXPECT_FLOAT_EQ(playerHealth->CurrentHealth, 8.0f);
}

}  // namespace
}  // namespace kep
