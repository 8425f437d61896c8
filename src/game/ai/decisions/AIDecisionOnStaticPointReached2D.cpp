/*
 * Measures the character against the marker held by the return action. Initialization finds that
 * action, OnEnterState copies its marker reference, and Decide measures against the copy, so the
 * action must have its marker set before this state is entered.
 */
#include "game/ai/decisions/AIDecisionOnStaticPointReached2D.hpp"

#include "engine/Log.hpp"
#include "engine/MathUtil.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "game/ai/actions/AIActionReturnToStaticPosition.hpp"
#include "game/ai/EnemyAiSupport.hpp"

namespace kep {

void AIDecisionOnStaticPointReached2D::Initialization() {
    AIDecision::Initialization();
    _character = enemyai::FindCharacter(*this);
    _characterMovement = enemyai::FindAbility<CharacterMovement>(*this);
    _returnToStaticPosition = GetComponent<AIActionReturnToStaticPosition>();
}

void AIDecisionOnStaticPointReached2D::OnEnterState() {
    AIDecision::OnEnterState();
    if (const AIActionReturnToStaticPosition* action = _returnToStaticPosition.Get()) {
        // This copies the reference, not a position, so the distance follows the marker if it is
        // moved later.
        _initialTransformPoint = action->_initialTransformPoint;
    } else {
        Log::Error(kMissingActionMessage);
    }
}

bool AIDecisionOnStaticPointReached2D::TargetReachedLocation() const {
    const Transform* post = _initialTransformPoint.Get();
    // Covers a marker that was never taken as well as one destroyed since state entry.
    if (!post) return false;
    const Transform& character = enemyai::CharacterTransform(*this, _character.Get());
    // Inclusive: a character exactly at the threshold has arrived.
    return PlanarDistance(post->Position(), character.Position()) <= DistanceToWaypointThreshold;
}

void AIDecisionOnStaticPointReached2D::Reflect(TypeBuilder<AIDecisionOnStaticPointReached2D>& t) {
    t.Base<AIDecision>();
    t.Field("DistanceToWaypointThreshold", &AIDecisionOnStaticPointReached2D::DistanceToWaypointThreshold);
}

}  // namespace kep
