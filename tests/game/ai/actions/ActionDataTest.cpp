// Every enemy action and the EnemyPoints marker load from scene data under their own names, with
// their designer fields and event hooks.
#include <gtest/gtest.h>

#include "game/ai/EnemyPoints.hpp"
#include "game/ai/actions/AIActionAttackPlayer2D.hpp"
#include "game/ai/actions/AIActionFaceToNoiseTargetInRadius2D.hpp"
#include "game/ai/actions/AIActionFaceToTargetInRadius2D.hpp"
#include "game/ai/actions/AIActionPathfindMoveBackToPatrol2D.hpp"
#include "game/ai/actions/AIActionPathfindMoveToNoisePosition2D.hpp"
#include "game/ai/actions/AIActionPathfindPatrol2D.hpp"
#include "game/ai/actions/AIActionPathfinderToPlayer2D.hpp"
#include "game/ai/actions/AIActionQuickScanTarget2D.hpp"
#include "game/ai/actions/AIActionReturnToStaticPosition.hpp"
#include "game/ai/actions/AIActionStandIdle2D.hpp"
#include "game/ai/actions/AIActionTraceLastPlayerPosition.hpp"
#include "game/ai/actions/AIActionWanderAI2D.hpp"
#include "game/noise/NoiseTestSupport.hpp"

namespace kep {
namespace {

// Loads one scene from JSON text and checks that what the data says arrives in the live
// components. The object "Guard" carries twelve actions, each of a different type, so a lookup by
// type finds exactly one. Plain values are compared directly, names of other objects must resolve
// to those objects, and hooks are raised by hand. "Flag" is the shared witness for the hooks: each
// one switches it on or off, so its active state tells whether the call went through.
constexpr const char* kScene = R"({ "objects": [
  { "name": "P1", "position": [2, 0], "components": [ { "type": "EnemyPoints" } ] },
  { "name": "P2", "position": [4, 0] },
  { "name": "Flag" },
  { "name": "Guard", "components": [
    { "type": "AIActionPathfindPatrol2D", "Label": "patrol", "waypoints": ["P1", "P2"], "delay": 1.5 },
    { "type": "AIActionQuickScanTarget2D", "Label": "scan", "scanDuration": 3, "scanAngle": 30,
      "scanPoints": ["P2"], "blockingLayers": ["Obstacles"] },
    { "type": "AIActionTraceLastPlayerPosition", "Label": "trace", "delayToExtendTargetLocation": 0.7,
      "onTargetLost": [ { "target": "Flag", "call": "SetActive", "arg": false } ] },
    { "type": "AIActionWanderAI2D", "Label": "wander", "restDuration": 3, "stoppingDistance": 0.5,
      "repathRate": 0.25 },
    { "type": "AIActionPathfinderToPlayer2D", "Label": "chase", "repathRate": 0.5,
      "onTargetSighted": [ { "target": "Flag", "call": "SetActive", "arg": true } ],
      "onTargetLost": [ { "target": "Flag", "call": "SetActive", "arg": false } ] },
    { "type": "AIActionPathfindMoveToNoisePosition2D", "Label": "noise",
      "onTargetDetected": [ { "target": "Flag", "call": "SetActive", "arg": true } ] },
    { "type": "AIActionFaceToNoiseTargetInRadius2D", "Label": "faceNoise" },
    { "type": "AIActionFaceToTargetInRadius2D", "Label": "faceTarget" },
    { "type": "AIActionPathfindMoveBackToPatrol2D", "Label": "back",
      "onBackToPatrol": [ { "target": "Flag", "call": "SetActive", "arg": true } ] },
    { "type": "AIActionReturnToStaticPosition", "Label": "post",
      "onBackToIdle": [ { "target": "Flag", "call": "SetActive", "arg": true } ] },
    { "type": "AIActionStandIdle2D", "Label": "idle" },
    { "type": "AIActionAttackPlayer2D", "Label": "attack", "damageAmount": 2, "attackDelay": 0.5,
      "TypedDamages": [ { "DamageType": "Poison", "DamageCaused": 1 } ], "player": "Flag" }
  ] }
] })";

// Adds nothing of its own; the base class supplies the scene loading, the frame step and the
// lookups by object name and component type.
class ActionDataTest : public test::GameSceneTest {};

TEST_F(ActionDataTest, EveryActionLoadsItsFieldsAndHooks) {
    // A failed load ends the test here, as all the lookups below depend on the objects in the
    // scene.
    ASSERT_TRUE(LoadScene("Actions", kScene));
    Tick();
    EXPECT_NE(Find("P1").GetComponent<EnemyPoints>(), nullptr);

    auto& patrol = Get<AIActionPathfindPatrol2D>("Guard");
    EXPECT_EQ(patrol.Label, "patrol");
    // The size is asserted rather than expected because the next check indexes the second element.
    ASSERT_EQ(patrol.waypoints.size(), 2u);
    // Compares addresses, so the name must lead to the very object in the scene. P2 has no
    // EnemyPoints component, which shows that a waypoint does not need that marker.
    EXPECT_EQ(patrol.waypoints[1].Get(), &Find("P2").GetTransform());
    EXPECT_FLOAT_EQ(patrol.delay, 1.5f);

    auto& scan = Get<AIActionQuickScanTarget2D>("Guard");
    EXPECT_FLOAT_EQ(scan.scanDuration, 3.0f);
    EXPECT_FLOAT_EQ(scan.scanAngle, 30.0f);
    ASSERT_EQ(scan.scanPoints.size(), 1u);
    // The data gives the layer by name; "Obstacles" must end up as layer 16 in the mask.
    EXPECT_TRUE(scan.blockingLayers.Contains(16));

    // This reference is kept for the hook checks below, where its onTargetLost switches the flag
    // off.
    auto& trace = Get<AIActionTraceLastPlayerPosition>("Guard");
    EXPECT_FLOAT_EQ(trace.delayToExtendTargetLocation, 0.7f);
    auto& wander = Get<AIActionWanderAI2D>("Guard");
    EXPECT_FLOAT_EQ(wander.restDuration, 3.0f);
    EXPECT_FLOAT_EQ(wander.stoppingDistance, 0.5f);
    EXPECT_FLOAT_EQ(wander.repathRate, 0.25f);
    auto& chase = Get<AIActionPathfinderToPlayer2D>("Guard");
    EXPECT_FLOAT_EQ(chase.repathRate, 0.5f);
    auto& attack = Get<AIActionAttackPlayer2D>("Guard");
    EXPECT_FLOAT_EQ(attack.damageAmount, 2.0f);
    EXPECT_FLOAT_EQ(attack.attackDelay, 0.5f);
    ASSERT_EQ(attack.TypedDamages.size(), 1u);
    EXPECT_EQ(attack.TypedDamages[0].DamageType, "Poison");
    // Here a name resolves to the scene object itself, while the waypoints above resolve to
    // transforms. Reusing "Flag" saves an extra object, since only the reference is checked.
    EXPECT_EQ(attack.player, &Find("Flag"));
    // These three actions have no field but their label in the data, so the label is what shows
    // that each was loaded.
    EXPECT_EQ(Get<AIActionFaceToNoiseTargetInRadius2D>("Guard").Label, "faceNoise");
    EXPECT_EQ(Get<AIActionFaceToTargetInRadius2D>("Guard").Label, "faceTarget");
    EXPECT_EQ(Get<AIActionStandIdle2D>("Guard").Label, "idle");

    // The hooks call what the data names.
    SceneObject& flag = Find("Flag");
    // These four hooks all pass true, so one loop can test them. The hooks that pass false are
    // used around it.
    const std::vector<Hook*> raisers = {&chase.onTargetSighted,
                                        &Get<AIActionPathfindMoveToNoisePosition2D>("Guard").onTargetDetected,
                                        &Get<AIActionPathfindMoveBackToPatrol2D>("Guard").onBackToPatrol,
                                        &Get<AIActionReturnToStaticPosition>("Guard").onBackToIdle};
    // Each round switches the flag off first; otherwise a hook that does nothing would pass on the
    // state left by the round before. The first round also proves the trace action's own hook,
    // because it has to turn the flag off.
    for (Hook* raise : raisers) {
        trace.onTargetLost.Invoke();
        ASSERT_FALSE(flag.ActiveSelf());
        raise->Invoke();
        EXPECT_TRUE(flag.ActiveSelf());
    }
    // The last round left the flag on, so only this hook can have switched it off. It has the same
    // name as the trace action's hook but belongs to another component, and both must work.
    chase.onTargetLost.Invoke();
    EXPECT_FALSE(flag.ActiveSelf());
}

}  // namespace
}  // namespace kep
