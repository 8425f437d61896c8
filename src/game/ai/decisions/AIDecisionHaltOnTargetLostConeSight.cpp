/*
 * Initialization is the working part here: it looks up the pathfinder and reports its absence.
 */
#include "game/ai/decisions/AIDecisionHaltOnTargetLostConeSight.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"

namespace kep {

void AIDecisionHaltOnTargetLostConeSight::Initialization() {
    AIDecision::Initialization();
    _characterPathfinder2D = enemyai::FindAbility<CharacterPathfinder2D>(*this);
    // The warning is the sole effect of a missing pathfinder, since Decide does not read the
    // reference.
    if (!_characterPathfinder2D)
        enemyai::WarnMissingPathfinder(*this, "AIDecisionHaltOnTargetLostConeSight");
}

void AIDecisionHaltOnTargetLostConeSight::Reflect(TypeBuilder<AIDecisionHaltOnTargetLostConeSight>& t) {
    t.Base<AIDecision>();
}

}  // namespace kep
