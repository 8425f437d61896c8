/*
 * Chooses afresh on each check what to measure the character against: the brain's target first,
 * then the pathfinder's destination. Both are read through live references, so a marker that moves
 * is followed.
 */
#include "game/ai/decisions/AIDecisionOnLastKnownPositionReached.hpp"

#include "engine/MathUtil.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/ai/AIBrain.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"

namespace kep {

void AIDecisionOnLastKnownPositionReached::Initialization() {
    AIDecision::Initialization();
    _character = enemyai::FindCharacter(*this);
    _characterPathfinder2D = enemyai::FindAbility<CharacterPathfinder2D>(*this);
}

bool AIDecisionOnLastKnownPositionReached::CheckIfTargetIsReached() {
    const Vec3 here = enemyai::CharacterTransform(*this, _character.Get()).Position();
    // A live brain target settles the answer alone: with a threshold of 2, a target 5 away gives
    // false even if the pathfinder's destination is 0.5 away.
    if (const Transform* target = _brain ? _brain->Target.Get() : nullptr)
        return PlanarDistance(here, target->Position()) <= DistanceThresholdToTarget;
    if (const CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get()) {
        // The fixed reach applies here, so a destination 0.8 away counts even with
        // DistanceThresholdToTarget at 0.
        if (const Transform* destination = pathfinder->Target.Get())
            return PlanarDistance(here, destination->Position()) <= kDestinationReach;
    }
    return false;
}

void AIDecisionOnLastKnownPositionReached::Reflect(TypeBuilder<AIDecisionOnLastKnownPositionReached>& t) {
    t.Base<AIDecision>();
    t.Field("DistanceThresholdToTarget", &AIDecisionOnLastKnownPositionReached::DistanceThresholdToTarget);
}

}  // namespace kep
