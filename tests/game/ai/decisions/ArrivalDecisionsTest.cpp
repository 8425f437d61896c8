// The distance decisions (back on patrol, last known position, noise reached, static post, player in
// range): one table of thresholds and planar offsets for all five, then each one's own rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "engine/Log.hpp"
#include "framework/ai/PatrolPath.hpp"
#include "game/ai/actions/AIActionReturnToStaticPosition.hpp"
#include "game/ai/decisions/AIDecisionBackToPatrolPointPathfind2D.hpp"
#include "game/ai/decisions/AIDecisionHaltOnTargetLostConeSight.hpp"
#include "game/ai/decisions/AIDecisionOnLastKnownPositionReached.hpp"
#include "game/ai/decisions/AIDecisionOnNoiseLocationReached2D.hpp"
#include "game/ai/decisions/AIDecisionOnStaticPointReached2D.hpp"
#include "game/ai/decisions/AIDecisionPlayerInRange.hpp"
#include "game/ai/decisions/EnemyDecisionFixture.hpp"
#include "game/noise/AINoiseBrain.hpp"
#include "game/player/CharacterHideAbility.hpp"

namespace kep::test {
namespace {

// Sets up one decision whose goal lies where the enemy stands and returns it with its threshold set.
using Setup = std::function<AIDecision&(EnemyDecisionTest&, float threshold)>;

// One row for each distance decision. The setup function adds whatever that decision reads its
// goal from, such as a path, a brain target, a noise target, a return action or a player, and
// places the goal at kEnemyAt. It returns the base type, so a single test body can call Decide()
// on all five. The test then enters the state, moves the enemy by an offset and compares the
// answer, while the tests further down cover what the table cannot: fallbacks, lookups and
// warnings.
struct Kind {
    const char* name;
    Setup setup;
};

// One measurement: the threshold given to the decision, how far the enemy then stands from its
// goal, and the answer expected.
struct Distance {
    float threshold;
    Vec3 offset;  // where the enemy moves to, from the goal
    bool reached;
};

// Pairs each of the five kinds with each of the five distances, which makes 25 tests.
class DistanceDecisionTest : public EnemyDecisionTest,
                             public ::testing::WithParamInterface<std::tuple<Kind, Distance>> {};

const Kind kKinds[] = {
    {"BackToPatrolPoint",
     [](EnemyDecisionTest& t, float threshold) -> AIDecision& {
         auto& path = t.enemy->AddComponent<PatrolPath>();
         path.AbsolutePositions = true;
         // A path of one element, so the current point cannot be anything but the enemy's starting
         // place.
         path.PathElements = {{EnemyDecisionTest::kEnemyAt, 0.0f}};
         auto& d = t.AddDecision<AIDecisionBackToPatrolPointPathfind2D>();
         d.DistanceToWaypointThreshold = threshold;
         return d;
     }},
    {"LastKnownPosition",
     [](EnemyDecisionTest& t, float threshold) -> AIDecision& {
         auto& d = t.AddDecision<AIDecisionOnLastKnownPositionReached>();
         d.DistanceThresholdToTarget = threshold;
         t.brain->Target = t.Marker("Lost Target", EnemyDecisionTest::kEnemyAt);
         return d;
     }},
    {"NoiseLocation",
     [](EnemyDecisionTest& t, float threshold) -> AIDecision& {
         // The decision takes its goal from the noise brain on the same object, not from the
         // brain's own Target.
         t.enemy->AddComponent<AINoiseBrain>().NoiseTarget =
             t.Marker("Noise Location", EnemyDecisionTest::kEnemyAt);
         auto& d = t.AddDecision<AIDecisionOnNoiseLocationReached2D>();
         d.DistanceThresholdToTarget = threshold;
         return d;
     }},
    {"StaticPoint",
     [](EnemyDecisionTest& t, float threshold) -> AIDecision& {
         // No goal is placed by hand here: the return action records the enemy's position at
         // initialisation, and the decision uses that record.
         t.enemy->AddComponent<AIActionReturnToStaticPosition>().Label = "return";
         auto& d = t.AddDecision<AIDecisionOnStaticPointReached2D>();
         d.DistanceToWaypointThreshold = threshold;
         return d;
     }},
    {"PlayerInRange",
     [](EnemyDecisionTest& t, float threshold) -> AIDecision& {
         // The player must exist before the state is entered, because the decision looks it up on
         // entry.
         SceneObject& player = t.rt.CreateObject("Player");
         player.GetTransform().SetPosition(EnemyDecisionTest::kEnemyAt);
         player.AddComponent<CharacterHideAbility>();
         auto& d = t.AddDecision<AIDecisionPlayerInRange>();
         d.minimumDistanceThreshold = threshold;
         return d;
     }},
};

// The threshold is inclusive and measured in the plane. In the last row the offset (-0.5, 0.5) is
// about 0.71 long, within 1, although the height differs by 30.
const Distance kDistances[] = {
    {0.0f, {0.0f, 0.0f, 0.0f}, true},  // the default threshold: only at the very spot
    {0.0f, {0.001f, 0.0f, 0.0f}, false}, {1.0f, {0.0f, 1.0f, 0.0f}, true},    // equality counts
    {1.0f, {1.01f, 0.0f, 0.0f}, false},  {1.0f, {-0.5f, 0.5f, 30.0f}, true},  // height does not count
};

TEST_P(DistanceDecisionTest, ReachedWithinTheThreshold) {
    const auto& [kind, distance] = GetParam();
    // The order matters: the setup places the goal, Enter() lets the decision and its helpers
    // record it, and the enemy moves away only after that. Moving first would make the static post
    // the new position and the distance zero.
    AIDecision& decision = kind.setup(*this, distance.threshold);
    Enter();
    enemy->GetTransform().SetPosition(EnemyDecisionTest::kEnemyAt + distance.offset);
    EXPECT_EQ(decision.Decide(), distance.reached);
}

INSTANTIATE_TEST_SUITE_P(Decisions, DistanceDecisionTest,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kDistances)),
                         [](const auto& info) {
                             // Test names must be unique, and the kind's name alone would repeat
                             // five times. The running index settles that: the distances vary
                             // fastest, so BackToPatrolPoint takes 0 to 4 and LastKnownPosition 5
                             // to 9.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(info.index);
                         });

class ArrivalDecisionTest : public EnemyDecisionTest {};

TEST_F(ArrivalDecisionTest, LastKnownPositionFallsBackOnThePathfindersDestinationWithinOne) {
    auto& decision = AddDecision<AIDecisionOnLastKnownPositionReached>();
    Enter();
    EXPECT_FALSE(decision.Decide()) << "no target, no destination";
    Transform& destination = Marker("Destination", EnemyDecisionTest::kEnemyAt + Vec3{0.9f, 0.0f, 0.0f});
    // With no brain target the decision measures to the pathfinder's target, using a fixed radius
    // of 1: 0.9 passes and 1.1 does not, while DistanceThresholdToTarget stays at its default.
    pathfinder->Target = destination;
    EXPECT_TRUE(decision.Decide()) << "0.9 from the destination, whatever DistanceThresholdToTarget";
    destination.SetPosition(EnemyDecisionTest::kEnemyAt + Vec3{0.0f, 1.1f, 0.0f});
    EXPECT_FALSE(decision.Decide());

    // A brain target takes precedence, with the designer's threshold.
    destination.SetPosition(EnemyDecisionTest::kEnemyAt);
    // The destination now lies right under the enemy and would give true by itself. The brain
    // target is 0.5 away with a default threshold of 0, so false shows that the target alone was
    // used.
    brain->Target = Marker("Lost Target", EnemyDecisionTest::kEnemyAt + Vec3{0.5f, 0.0f, 0.0f});
    EXPECT_FALSE(decision.Decide());
}

TEST_F(ArrivalDecisionTest, StaticPointWithoutTheReturnActionLogsAndStaysFalse) {
    LogCapture log;
    auto& decision = AddDecision<AIDecisionOnStaticPointReached2D>();
    // So wide that distance cannot be the reason for the false below; the missing post is.
    decision.DistanceToWaypointThreshold = 100.0f;
    Enter();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Attach the Component AIActionReturnToStaticPosition to this gameobject"));
    EXPECT_FALSE(decision.Decide());
}

TEST_F(ArrivalDecisionTest, StaticPointTakesThePostWhereTheEnemyStoodAtInitialisation) {
    auto& action = enemy->AddComponent<AIActionReturnToStaticPosition>();
    action.Label = "return";
    auto& decision = AddDecision<AIDecisionOnStaticPointReached2D>();
    decision.DistanceToWaypointThreshold = 0.5f;
    Enter();
    ASSERT_TRUE(decision._initialTransformPoint);
    // Compares addresses: the decision holds the return action's own marker, not a second one at
    // the same place.
    EXPECT_EQ(decision._initialTransformPoint.Get(), action._initialTransformPoint.Get());
    // Three units off against a threshold of 0.5. The post stays behind, so the answer turns
    // false.
    enemy->GetTransform().SetPosition(EnemyDecisionTest::kEnemyAt + Vec3{3.0f, 0.0f, 0.0f});
    EXPECT_FALSE(decision.Decide());
}

TEST_F(ArrivalDecisionTest, PatrolAndHaltDecisionsWarnWithoutAPathfinder) {
    LogCapture log;
    // Builds the enemy without the pathfinding ability, and has to run before the decisions are
    // added, as they belong on that enemy.
    Build(false);
    auto& back = AddDecision<AIDecisionBackToPatrolPointPathfind2D>();
    auto& halt = AddDecision<AIDecisionHaltOnTargetLostConeSight>();
    Enter();
    // An exact count, so each decision warns once and nothing else in the setup adds a warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Enemy: AIDecisionBackToPatrolPointPathfind2D needs the pathfinding ability "
                             "(CharacterPathfinder2D) on its character"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Enemy: AIDecisionHaltOnTargetLostConeSight needs the pathfinding ability "
                             "(CharacterPathfinder2D) on its character"));
    EXPECT_FALSE(back.Decide()) << "no patrol path on the object";
    EXPECT_FALSE(halt.Decide());
}

TEST_F(ArrivalDecisionTest, NoiseLocationIsFalseWithoutANoiseBrainAndPlayerInRangeWithoutAPlayer) {
    auto& noise = AddDecision<AIDecisionOnNoiseLocationReached2D>();
    auto& range = AddDecision<AIDecisionPlayerInRange>();
    // Large enough to cover any distance in this scene, so the answer depends on whether a player
    // was found.
    range.minimumDistanceThreshold = 1000.0f;
    Enter();
    EXPECT_FALSE(noise.Decide());
    EXPECT_FALSE(range.Decide());

    // A player spawned later is found on the next entry.
    SceneObject& player = rt.CreateObject("Player");
    player.AddComponent<CharacterHideAbility>();
    // Still false although the player now exists: Decide() does not search, it uses what the last
    // entry found. Reenter() repeats the lookup.
    EXPECT_FALSE(range.Decide());
    Reenter();
    EXPECT_TRUE(range.Decide());
    EXPECT_EQ(range._player.Get(), &player.GetTransform());
}

}  // namespace
}  // namespace kep::test
