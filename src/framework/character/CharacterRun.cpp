/*
 * A run is two things kept in step: the Running movement state and RunSpeed written into the
 * movement ability. RunStart sets both and RunStop undoes both, while ProcessAbility checks on
 * each pass whether the run may continue. _speedApplied remembers that the speed is still owed
 * back, even if other code has already replaced the Running state.
 */
#include "framework/character/CharacterRun.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "framework/character/InputManager.hpp"

namespace kep {

bool CharacterRun::IsRunning() const {
    return CurrentMovementState() == MovementStates::Running;
}

bool CharacterRun::HasMovementInput() const {
    if (!_movement) return false;
    // Both sides are squared, which spares a square root: a threshold of 0.1 is compared as 0.01.
    return SqrLength(_movement->MovementInput()) > _movement->IdleThreshold * _movement->IdleThreshold;
}

bool CharacterRun::RunStart() {
    if (!_character || !_movement || !AbilityAuthorized() || CurrentCondition() != ConditionStates::Normal) {
        return false;
    }
    const MovementStates state = CurrentMovementState();
    if (state != MovementStates::Idle && state != MovementStates::Walking &&
        state != MovementStates::Running) {
        return false;
    }
    // Without input nothing starts, but a run already in progress is reported as such; ending it
    // is left to ProcessAbility.
    if (!HasMovementInput()) return IsRunning();
    _movement->MovementSpeed = RunSpeed;
    _speedApplied = true;
    // HandleInput calls this on every held frame, so the state change and the hook are limited to
    // the actual transition.
    if (state != MovementStates::Running) {
        _character->MovementState.ChangeState(MovementStates::Running);
        OnRunStart.Invoke();
    }
    return true;
}

void CharacterRun::RunStop() {
    const bool wasRunning = IsRunning();
    if (!wasRunning && !_speedApplied) return;
    if (_speedApplied && _movement) _movement->ResetSpeed();
    _speedApplied = false;
    // If another state has taken over, only the speed is returned; that state is not overwritten
    // and OnRunStop stays silent.
    if (wasRunning) {
        _character->MovementState.ChangeState(HasMovementInput() ? MovementStates::Walking
                                                                 : MovementStates::Idle);
        OnRunStop.Invoke();
    }
}

void CharacterRun::HandleInput() {
    if (!_inputManager) return;
    const InputButton& button = _inputManager->RunButton;
    // Testing for held rather than down lets a run begin when the player presses the button first
    // and moves later.
    if (button.IsHeld()) RunStart();
    if (button.IsUp()) RunStop();
}

void CharacterRun::ProcessAbility() {
    const bool running = IsRunning();
    if (!running) {
        // Someone else changed the state (hiding, a cut-scene): give the walking speed back.
        if (_speedApplied) RunStop();
        return;
    }
    bool keep = AbilityAuthorized() && CurrentCondition() == ConditionStates::Normal && HasMovementInput();
    // Input can vanish without an Up frame (detection switched off): the held button is the truth.
    const bool playerDriven =
        _inputManager && _character && _character->CharacterType == CharacterTypes::Player;
    // Characters that are not player driven need no button and run on while the other conditions
    // hold.
    if (keep && playerDriven && !_inputManager->RunButton.IsHeld()) keep = false;
    if (!keep) {
        RunStop();
    } else if (_movement) {
        // Rewritten on each pass, so a speed changed elsewhere during the run returns to RunSpeed.
        _movement->MovementSpeed = RunSpeed;
        _speedApplied = true;
    }
}

void CharacterRun::Reflect(TypeBuilder<CharacterRun>& t) {
    t.Base<CharacterAbility>();
    t.Field("RunSpeed", &CharacterRun::RunSpeed);
    t.Field("OnRunStart", &CharacterRun::OnRunStart);
    t.Field("OnRunStop", &CharacterRun::OnRunStop);
    t.Operation("RunStart", &CharacterRun::RunStart);
    t.Operation("RunStop", &CharacterRun::RunStop);
}

}  // namespace kep
