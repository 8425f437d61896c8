/*
 * Works as a deadline: OnEnterState stores the moment and Decide compares the clock with it. State
 * entry has to come first, because the stored value starts at 0 and would already lie in the past.
 * Decide changes nothing itself; the clean-up in ResetToDefault runs only when something calls it.
 */
#include "game/ai/decisions/AIDecisionOnPlayerLocationLost2D.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"

namespace kep {

void AIDecisionOnPlayerLocationLost2D::Initialization() {
    AIDecision::Initialization();
    _characterPathfinder2D = GetComponentInParent<CharacterPathfinder2D>(true);
    _characterMovement = enemyai::FindAbility<CharacterMovement>(*this);
}

void AIDecisionOnPlayerLocationLost2D::OnEnterState() {
    AIDecision::OnEnterState();
    // Entering at 10 s with timeToLoseTarget at 1 gives 11: Decide is false at 11 and true just
    // after. Entering again starts a new wait.
    currentTimeToLosingTarget = GetRuntime().GetTime().time + static_cast<double>(timeToLoseTarget);
}

bool AIDecisionOnPlayerLocationLost2D::Decide() {
    return GetRuntime().GetTime().time > currentTimeToLosingTarget;
}

void AIDecisionOnPlayerLocationLost2D::ResetToDefault() {
    // Each part is checked separately, so a missing brain or pathfinder does not keep the
    // character from being stopped.
    if (_brain) _brain->Target.Reset();
    if (CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get())
        pathfinder->SetNewDestination(nullptr);
    if (CharacterMovement* movement = _characterMovement.Get()) {
        movement->SetHorizontalMovement(0.0f);
        movement->SetVerticalMovement(0.0f);
    }
}

void AIDecisionOnPlayerLocationLost2D::Reflect(TypeBuilder<AIDecisionOnPlayerLocationLost2D>& t) {
    t.Base<AIDecision>();
    t.Field("timeToLoseTarget", &AIDecisionOnPlayerLocationLost2D::timeToLoseTarget);
    t.Operation("ResetToDefault", &AIDecisionOnPlayerLocationLost2D::ResetToDefault);
}

}  // namespace kep
