/*
 * Enters the enemy action components, with EnemyPoints and WanderingAI2D, into the type registry
 * under fixed text names. The function keeps no state of its own and only fills the registry it is
 * given.
 */
#include "engine/TypeRegistry.hpp"
#include "game/ai/EnemyAiTypes.hpp"
#include "game/ai/EnemyPoints.hpp"
#include "game/ai/WanderingAI2D.hpp"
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

namespace kep {

// Each entry gives the class as a template argument and its name as separate text. The compiler
// checks only the class, so a misspelt or outdated string still builds; both have to be changed
// together when a class is renamed.
void RegisterEnemyActionTypes(TypeRegistry& registry) {
    registry.Register<EnemyPoints>("EnemyPoints");
    registry.Register<WanderingAI2D>("WanderingAI2D");
    // A further action needs its header among the includes and a line of its own here, because
    // including the header alone registers nothing.
    registry.Register<AIActionPathfindPatrol2D>("AIActionPathfindPatrol2D");
    registry.Register<AIActionQuickScanTarget2D>("AIActionQuickScanTarget2D");
    registry.Register<AIActionTraceLastPlayerPosition>("AIActionTraceLastPlayerPosition");
    registry.Register<AIActionWanderAI2D>("AIActionWanderAI2D");
    registry.Register<AIActionPathfinderToPlayer2D>("AIActionPathfinderToPlayer2D");
    registry.Register<AIActionPathfindMoveToNoisePosition2D>("AIActionPathfindMoveToNoisePosition2D");
    registry.Register<AIActionFaceToNoiseTargetInRadius2D>("AIActionFaceToNoiseTargetInRadius2D");
    registry.Register<AIActionFaceToTargetInRadius2D>("AIActionFaceToTargetInRadius2D");
    registry.Register<AIActionPathfindMoveBackToPatrol2D>("AIActionPathfindMoveBackToPatrol2D");
    registry.Register<AIActionReturnToStaticPosition>("AIActionReturnToStaticPosition");
    registry.Register<AIActionStandIdle2D>("AIActionStandIdle2D");
    registry.Register<AIActionAttackPlayer2D>("AIActionAttackPlayer2D");
}

}  // namespace kep
