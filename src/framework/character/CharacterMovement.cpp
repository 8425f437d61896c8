/*
 * Turns the stored input into controller movement and keeps the moving flag and the Idle and
 * Walking states in step with it. HandleInput or a script fills _input, ProcessAbility reads it,
 * and StopActing is the shared way out when the ability is blocked or disabled. Input lasts until
 * overwritten or reset, so a script need not set it every frame.
 */
#include "framework/character/CharacterMovement.hpp"

#include <cmath>

#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/InputManager.hpp"

namespace kep {
namespace {
Vec2 ClampLength1(Vec2 v) {
    const float sqr = SqrLength(v);
    // Only ever shortens: (1, 1) becomes about (0.71, 0.71), so diagonals are no faster, while
    // (0.5, 0) keeps its half speed.
    return sqr > 1.0f ? v / std::sqrt(sqr) : v;
}
}  // namespace

bool CharacterMovement::ConditionAllowsMovement() const {
    const ConditionStates c = CurrentCondition();
    return c == ConditionStates::Normal || c == ConditionStates::ControlledMovement;
}

void CharacterMovement::Initialization() {
    MovementSpeed = WalkSpeed;
}

void CharacterMovement::HandleInput() {
    if (ScriptDrivenInput || !_inputManager) return;
    _input = _inputManager->PrimaryMovement();
}

void CharacterMovement::ProcessAbility() {
    if (!AbilityAuthorized() || !ConditionAllowsMovement()) {
        StopActing();
        return;
    }
    _acting = true;
    const Vec2 input = ClampLength1(_input);
    const bool moving = SqrLength(input) > IdleThreshold * IdleThreshold;
    // With the default speeds an input of (0.5, 0) asks for 3 units per second.
    if (_controller)
        _controller->SetMovement(moving ? input * (MovementSpeed * MovementSpeedMultiplier) : Vec2::Zero());
    SetMoving(moving);

    if (_character) {
        const MovementStates state = _character->MovementState.CurrentState();
        if (state == MovementStates::Idle || state == MovementStates::Walking ||
            state == MovementStates::Null) {
            _character->MovementState.ChangeState(moving ? MovementStates::Walking : MovementStates::Idle);
        }
    }
}

void CharacterMovement::StopActing() {
    // Resets only on the first blocked call; after that, other code can drive the controller
    // without being zeroed every frame.
    if (_acting && _controller) _controller->ResetMovement();
    _acting = false;
    SetMoving(false);
    if (_character && _character->MovementState.CurrentState() == MovementStates::Walking) {
        _character->MovementState.ChangeState(MovementStates::Idle);
    }
}

void CharacterMovement::SetMoving(bool moving) {
    if (moving == _moving) return;
    // Stored before notifying, so a listener that asks IsMoving gets the new answer.
    _moving = moving;
    if (moving) {
        OnMovementStart.Notify();
    } else {
        OnMovementStop.Notify();
    }
}

void CharacterMovement::OnAbilityDisable() {
    // Before initialisation the controller and character are still null, so there is nothing to
    // stop.
    if (IsInitialized()) StopActing();
}

void CharacterMovement::Reflect(TypeBuilder<CharacterMovement>& t) {
    t.Base<CharacterAbility>();
    t.Field("WalkSpeed", &CharacterMovement::WalkSpeed);
    t.Field("MovementSpeedMultiplier", &CharacterMovement::MovementSpeedMultiplier);
    t.Field("IdleThreshold", &CharacterMovement::IdleThreshold);
    t.Field("ScriptDrivenInput", &CharacterMovement::ScriptDrivenInput);
    t.Operation("ResetSpeed", &CharacterMovement::ResetSpeed);
}

}  // namespace kep
