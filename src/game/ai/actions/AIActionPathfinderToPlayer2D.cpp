/*
 * Runs a chase as a countdown: performing either requests a path to the brain's target and refills
 * currentRate, or takes the frame time off it. Entering and leaving the state both zero the
 * countdown and announce the change through a hook, and leaving also halts the character.
 */
#include "game/ai/actions/AIActionPathfinderToPlayer2D.hpp"

#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"

namespace kep {

void AIActionPathfinderToPlayer2D::Initialization() {
    _characterMovement = enemyai::FindAbility<CharacterMovement>(*this);
    _characterPathfinder2D = enemyai::FindAbility<CharacterPathfinder2D>(*this);
}

void AIActionPathfinderToPlayer2D::OnEnterState() {
    AIAction::OnEnterState();
    currentRate = 0.0f;
    onTargetSighted.Invoke();
}

void AIActionPathfinderToPlayer2D::OnExitState() {
    AIAction::OnExitState();
    currentRate = 0.0f;
    onTargetLost.Invoke();
    if (CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get())
        pathfinder->SetNewDestination(nullptr);
    // Clearing the destination does not reset the movement input, so both axes are zeroed here;
    // otherwise the last input would stay set.
    if (CharacterMovement* movement = _characterMovement.Get()) {
        movement->SetHorizontalMovement(0.0f);
        movement->SetVerticalMovement(0.0f);
    }
}

void AIActionPathfinderToPlayer2D::PerformAction() {
    // The perform that repaths subtracts nothing. With repathRate 1 and frames of 0.25 seconds,
    // four performs count down to 0 and the fifth asks for the next path.
    if (currentRate <= 0.0f) {
        MoveToPlayer();
        currentRate = repathRate;
    } else {
        currentRate -= enemyai::FrameTime(*this);
    }
}

void AIActionPathfinderToPlayer2D::MoveToPlayer() {
    CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get();
    if (!pathfinder) return;
    // Without a brain or a target this passes null, which drops the old destination.
    pathfinder->SetNewDestination(_brain ? _brain->Target.Get() : nullptr);
}

void AIActionPathfinderToPlayer2D::Reflect(TypeBuilder<AIActionPathfinderToPlayer2D>& t) {
    t.Base<AIAction>();
    t.Field("repathRate", &AIActionPathfinderToPlayer2D::repathRate);
    t.Field("onTargetSighted", &AIActionPathfinderToPlayer2D::onTargetSighted);
    t.Field("onTargetLost", &AIActionPathfinderToPlayer2D::onTargetLost);
    t.Operation("MoveToPlayer", &AIActionPathfinderToPlayer2D::MoveToPlayer);
}

}  // namespace kep
