/*
 * Binds an ability to the character above it and answers whether it may act. Initialize looks up
 * the owner, registers with it, copies the controller, health, sibling and input references, and
 * only then runs the derived Initialization hook. The state queries read the character's two state
 * machines through that pointer, so without a character they fall back to Normal and Idle.
 */
#include "framework/character/CharacterAbility.hpp"

#include <algorithm>

#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "framework/character/Health.hpp"
#include "framework/character/InputManager.hpp"

namespace kep {

bool CharacterAbility::AbilityAuthorized() const {
    if (!AbilityPermitted) return false;
    // Without a character there are no states to block on, so the AbilityPermitted flag alone
    // decides.
    if (!_character) return true;
    const ConditionStates condition = _character->ConditionState.CurrentState();
    if (condition == ConditionStates::Dead) return false;
    if (condition == ConditionStates::Frozen && !ActsWhileFrozen()) return false;
    const MovementStates movement = _character->MovementState.CurrentState();
    // An empty list finds nothing and so blocks nothing.
    if (std::find(BlockingMovementStates.begin(), BlockingMovementStates.end(), movement) !=
        BlockingMovementStates.end())
        return false;
    return std::find(BlockingConditionStates.begin(), BlockingConditionStates.end(), condition) ==
           BlockingConditionStates.end();
}

ConditionStates CharacterAbility::CurrentCondition() const {
    return _character ? _character->ConditionState.CurrentState() : ConditionStates::Normal;
}

MovementStates CharacterAbility::CurrentMovementState() const {
    return _character ? _character->MovementState.CurrentState() : MovementStates::Idle;
}

void CharacterAbility::Initialize() {
    // Set before the lookups, so a call back into EnsureInitialized from the steps below returns
    // at once instead of starting over.
    _initialized = true;
    _character = GetComponentInParent<Character>(true);
    if (_character) {
        _character->AddAbility(*this);
        _controller = _character->Controller();
        _health = _character->GetHealth();
        // The first match in the character's list, which can be this very ability.
        _movement = _character->FindAbility<CharacterMovement>();
        _orientation2D = _character->FindAbility<CharacterOrientation2D>();
        _inputManager = _character->LinkedInputManager();
    } else {
        // The movement, orientation and input references stay null on this path.
        _controller = GetComponentInParent<CharacterController2D>(true);
        _health = GetComponentInParent<Health>(true);
    }
    Initialization();
}

void CharacterAbility::Start() {
    EnsureInitialized();
}

void CharacterAbility::OnEnable() {
    OnAbilityEnable();
}

void CharacterAbility::OnDisable() {
    OnAbilityDisable();
}

void CharacterAbility::OnDestroy() {
    // An ability destroyed before it was initialised has no character and nothing to undo.
    if (_character) _character->RemoveAbility(*this);
    _character = nullptr;
}

void CharacterAbility::Reflect(TypeBuilder<CharacterAbility>& t) {
    t.Field("AbilityPermitted", &CharacterAbility::AbilityPermitted);
    t.Field("BlockingMovementStates", &CharacterAbility::BlockingMovementStates);
    t.Field("BlockingConditionStates", &CharacterAbility::BlockingConditionStates);
    t.Operation("PermitAbility", &CharacterAbility::PermitAbility);
}

}  // namespace kep
