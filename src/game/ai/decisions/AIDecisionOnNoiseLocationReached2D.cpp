/*
 * Compares the character's position with the noise brain's marker. The references are gathered
 * once at initialisation, but the marker is read from the noise brain on each Decide, so one
 * placed or replaced later is picked up. The movement and pathfinder references play no part in
 * the answer.
 */
#include "game/ai/decisions/AIDecisionOnNoiseLocationReached2D.hpp"

#include "engine/MathUtil.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"
#include "game/noise/AINoiseBrain.hpp"

namespace kep {

void AIDecisionOnNoiseLocationReached2D::Initialization() {
    AIDecision::Initialization();
    _noiseBrain = GetComponent<AINoiseBrain>();
    _character = enemyai::FindCharacter(*this);
    _characterMovement = enemyai::FindAbility<CharacterMovement>(*this);
    _characterPathfinder2D = enemyai::FindAbility<CharacterPathfinder2D>(*this);
}

bool AIDecisionOnNoiseLocationReached2D::Decide() {
    const AINoiseBrain* noiseBrain = _noiseBrain.Get();
    // A missing noise brain and an empty marker both end as null, so one check covers them.
    const Transform* noise = noiseBrain ? noiseBrain->NoiseTarget.Get() : nullptr;
    if (!noise) return false;
    const Transform& character = enemyai::CharacterTransform(*this, _character.Get());
    // Inclusive: at a threshold of 1.5, a distance of exactly 1.5 is an arrival.
    return PlanarDistance(character.Position(), noise->Position()) <= DistanceThresholdToTarget;
}

void AIDecisionOnNoiseLocationReached2D::Reflect(TypeBuilder<AIDecisionOnNoiseLocationReached2D>& t) {
    t.Base<AIDecision>();
    t.Field("DistanceThresholdToTarget", &AIDecisionOnNoiseLocationReached2D::DistanceThresholdToTarget);
}

}  // namespace kep
