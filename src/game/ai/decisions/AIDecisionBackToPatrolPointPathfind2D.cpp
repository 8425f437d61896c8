/*
 * Answers whether the character stands close enough to its patrol path's current point.
 * Initialization gathers the references once; each Decide goes through TargetReachedLocation,
 * which reads the point and the character's position afresh, so a path that moves on to another
 * point changes the answer.
 */
#include "game/ai/decisions/AIDecisionBackToPatrolPointPathfind2D.hpp"

#include "engine/MathUtil.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/ai/PatrolPath.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"

namespace kep {

void AIDecisionBackToPatrolPointPathfind2D::Initialization() {
    AIDecision::Initialization();
    _patrolPath = GetComponent<PatrolPath>();
    _character = enemyai::FindCharacter(*this);
    _characterMovement = enemyai::FindAbility<CharacterMovement>(*this);
    _characterPathfinder2D = enemyai::FindAbility<CharacterPathfinder2D>(*this);
    // Only a warning follows: the distance test never reads the pathfinder, so the decision still
    // answers without one.
    if (!_characterPathfinder2D)
        enemyai::WarnMissingPathfinder(*this, "AIDecisionBackToPatrolPointPathfind2D");
}

bool AIDecisionBackToPatrolPointPathfind2D::TargetReachedLocation() const {
    const PatrolPath* path = _patrolPath.Get();
    if (!path) return false;
    const Transform& character = enemyai::CharacterTransform(*this, _character.Get());
    // The limit is inclusive: with a threshold of 0.5, a distance of exactly 0.5 counts as back.
    return PlanarDistance(path->CurrentPoint(), character.Position()) <= DistanceToWaypointThreshold;
}

void AIDecisionBackToPatrolPointPathfind2D::Reflect(TypeBuilder<AIDecisionBackToPatrolPointPathfind2D>& t) {
    t.Base<AIDecision>();
    t.Field("DistanceToWaypointThreshold",
            &AIDecisionBackToPatrolPointPathfind2D::DistanceToWaypointThreshold);
}

}  // namespace kep
