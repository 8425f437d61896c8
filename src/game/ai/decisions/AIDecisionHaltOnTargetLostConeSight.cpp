#include "game/ai/decisions/AIDecisionHaltOnTargetLostConeSight.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/ai/decisions/DecisionSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"

namespace kep {

void AIDecisionHaltOnTargetLostConeSight::Initialization() {
    AIDecision::Initialization();
    _characterPathfinder2D = decisions::CharacterAbilityOf<CharacterPathfinder2D>(*this);
    if (!_characterPathfinder2D)
        decisions::WarnNoPathfinder("AIDecisionHaltOnTargetLostConeSight", GetObject());
}

void AIDecisionHaltOnTargetLostConeSight::Reflect(TypeBuilder<AIDecisionHaltOnTargetLostConeSight>& t) {
    t.Base<AIDecision>();
}

}  // namespace kep
