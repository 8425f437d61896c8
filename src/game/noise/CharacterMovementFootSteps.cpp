/*
 * Switches the footstep collider's object on or off from the character's movement state, after the
 * base ability has done its own processing.
 */
#include "game/noise/CharacterMovementFootSteps.hpp"

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "physics/Collider2D.hpp"

namespace kep {

void CharacterMovementFootSteps::ProcessAbility() {
    CharacterAbility::ProcessAbility();
    Collider2D* footsteps = _footStepCollider2d.Get();
    if (!footsteps) return;
    const MovementStates state = CurrentMovementState();
    // Walking counts only with includeWalking set; running counts either way, and every other
    // state switches the object off.
    const bool active =
        state == MovementStates::Running || (includeWalking && state == MovementStates::Walking);
    footsteps->GetObject().SetActive(active);
}

void CharacterMovementFootSteps::Reflect(TypeBuilder<CharacterMovementFootSteps>& t) {
    t.Base<CharacterAbility>();
    t.Field("_footStepCollider2d", &CharacterMovementFootSteps::_footStepCollider2d);
    t.Field("includeWalking", &CharacterMovementFootSteps::includeWalking);
}

}  // namespace kep
