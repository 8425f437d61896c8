/*
 * Enters the enemy decision components, with MMConeOfVisionIndicationHandling2D, into the type
 * registry under fixed text names. As with the enemy actions, one function fills the registry it
 * is given and keeps nothing itself.
 */
#include "engine/TypeRegistry.hpp"
#include "game/ai/EnemyAiTypes.hpp"
#include "game/ai/decisions/AIDecisionBackToPatrolPointPathfind2D.hpp"
#include "game/ai/decisions/AIDecisionDetectHiddenTargetConeOfVision2D.hpp"
#include "game/ai/decisions/AIDecisionHaltOnTargetLostConeSight.hpp"
#include "game/ai/decisions/AIDecisionMovementAlertDetection2d.hpp"
#include "game/ai/decisions/AIDecisionOnLastKnownPositionReached.hpp"
#include "game/ai/decisions/AIDecisionOnNoiseLocationReached2D.hpp"
#include "game/ai/decisions/AIDecisionOnPlayerLocationLost2D.hpp"
#include "game/ai/decisions/AIDecisionOnScanComplete2D.hpp"
#include "game/ai/decisions/AIDecisionOnStaticPointReached2D.hpp"
#include "game/ai/decisions/AIDecisionOnTargetUnDetectableForSeconds.hpp"
#include "game/ai/decisions/AIDecisionPlayerHiding2D.hpp"
#include "game/ai/decisions/AIDecisionPlayerInRange.hpp"
#include "game/ai/decisions/MMConeOfVisionIndicationHandling2D.hpp"

namespace kep {

// The strings repeat the class names by hand. A copied line with a new class but the old string
// would still compile, so check both halves of an entry when adding one.
void RegisterEnemyDecisionTypes(TypeRegistry& registry) {
    registry.Register<AIDecisionBackToPatrolPointPathfind2D>("AIDecisionBackToPatrolPointPathfind2D");
    registry.Register<AIDecisionDetectHiddenTargetConeOfVision2D>(
        "AIDecisionDetectHiddenTargetConeOfVision2D");
    registry.Register<AIDecisionHaltOnTargetLostConeSight>("AIDecisionHaltOnTargetLostConeSight");
    // This name ends in a small "2d", unlike its neighbours, in the class and in the string alike;
    // changing the case in the string alone would make the two differ.
    registry.Register<AIDecisionMovementAlertDetection2d>("AIDecisionMovementAlertDetection2d");
    registry.Register<AIDecisionOnLastKnownPositionReached>("AIDecisionOnLastKnownPositionReached");
    registry.Register<AIDecisionOnNoiseLocationReached2D>("AIDecisionOnNoiseLocationReached2D");
    registry.Register<AIDecisionOnPlayerLocationLost2D>("AIDecisionOnPlayerLocationLost2D");
    registry.Register<AIDecisionOnScanComplete2D>("AIDecisionOnScanComplete2D");
    registry.Register<AIDecisionOnStaticPointReached2D>("AIDecisionOnStaticPointReached2D");
    registry.Register<AIDecisionOnTargetUnDetectableForSeconds>("AIDecisionOnTargetUnDetectableForSeconds");
    registry.Register<AIDecisionPlayerHiding2D>("AIDecisionPlayerHiding2D");
    registry.Register<AIDecisionPlayerInRange>("AIDecisionPlayerInRange");
    // The one entry without the AIDecision prefix; it is registered in the same way and needs its
    // header above just as the others do.
    registry.Register<MMConeOfVisionIndicationHandling2D>("MMConeOfVisionIndicationHandling2D");
}

}  // namespace kep
