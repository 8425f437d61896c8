/*
 * Implements grabbing as a single held/not held state, isGrabbingBox, that decides whether the
 * interact button grabs or releases and whether the per-frame work runs. A successful ray cast
 * stores the body and slows the character; while it is held, each processing step copies the
 * controller's velocity onto the block. The three ways out (button, lost block or death, ability
 * switched off) go through the same release, which undoes both the block's and the character's
 * changes.
 */
#include "game/player/CharacterPushPullObject2D.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "framework/character/CharacterRotation2D.hpp"
#include "framework/character/CharacterRun.hpp"
#include "framework/character/Health.hpp"
#include "framework/character/InputManager.hpp"
#include "pathfinding/PathfindingGraphs.hpp"
#include "pathfinding/PathfindingService.hpp"
#include "physics/Collider2D.hpp"
#include "physics/PhysicsWorld.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep {

void CharacterPushPullObject2D::Reflect(TypeBuilder<CharacterPushPullObject2D>& t) {
    t.Base<CharacterAbility>();
    t.Field("interactionDistance", &CharacterPushPullObject2D::interactionDistance);
    t.Field("_draggableObjects", &CharacterPushPullObject2D::_draggableObjects);
    t.Field("draggingSpeedMultiplier", &CharacterPushPullObject2D::draggingSpeedMultiplier);
    t.Operation("TryGrabBox", &CharacterPushPullObject2D::TryGrabBox);
    t.Operation("ReleaseBox", &CharacterPushPullObject2D::ReleaseBox);
}

// baseMovementSpeed is read once here, and both the dragging speed and the restored speed are
// computed from it. A WalkSpeed that other code sets later is therefore overwritten by the next
// grab or release.
void CharacterPushPullObject2D::Initialization() {
    if (_character) {
        _run = Ref<CharacterRun>(_character->FindAbility<CharacterRun>());
        _rotation = Ref<CharacterRotation2D>(_character->FindAbility<CharacterRotation2D>());
    }
    _pathfinding = Ref<PathfindingGraphs>(GetRuntime().FindObjectOfType<PathfindingGraphs>());
    if (_movement) baseMovementSpeed = _movement->WalkSpeed;
}

// ControlledMovement is accepted besides Normal; in other conditions the button neither grabs nor
// releases.
bool CharacterPushPullObject2D::ConditionAllowsInput() const {
    const ConditionStates condition = CurrentCondition();
    return condition == ConditionStates::Normal || condition == ConditionStates::ControlledMovement;
}

void CharacterPushPullObject2D::HandleInput() {
    if (!AbilityAuthorized() || !ConditionAllowsInput()) return;
    InputManager* input = _inputManager.Get();
    if (!input || !input->InteractButton.IsDown()) return;
    if (isGrabbingBox)
        ReleaseBox();
    else
        TryGrabBox();
}

void CharacterPushPullObject2D::ProcessAbility() {
    if (!isGrabbingBox) return;
    // A block whose object went away, or a character that died holding it, lets go.
    if (!pushBlock || CurrentCondition() == ConditionStates::Dead || (_health && _health->IsDead())) {
        ReleaseBox();
        return;
    }
    HandlePush();
}

bool CharacterPushPullObject2D::TryGrabBox() {
    if (isGrabbingBox) return true;
    if (!_controller) return false;
    const Vec2 facing = _controller->CurrentDirection;
    // A zero facing gives the ray no direction, so nothing can be grabbed.
    if (SqrLength(facing) == 0.0f) return false;
    const Vec2 origin = GetTransform().Position().xy();
    auto hit = PhysicsWorld::Of(GetRuntime())
                   .Raycast(origin, facing, interactionDistance, {_draggableObjects, QueryTriggers::Ignore});
    if (!hit || !hit->collider) return false;
    Rigidbody2D* body = hit->collider->AttachedRigidbody();
    if (!body) return false;
    body->SetKinematic(false);
    pushBlock = Ref<Rigidbody2D>(body);
    isGrabbingBox = true;
    DisableCharacterMovement();
    return true;
}

// The restrictions are applied again on each call, so a run or turn permission granted elsewhere
// during the drag does not last.
void CharacterPushPullObject2D::HandlePush() {
    DisableCharacterMovement();
    Rigidbody2D* body = pushBlock.Get();
    if (body && !body->IsKinematic() && _controller) body->SetLinearVelocity(_controller->Velocity());
}

void CharacterPushPullObject2D::ReleaseBox() {
    // Switching the ability off also calls this, often with nothing held. Without the guard that
    // would rescan the graphs and hand back run and rotation permissions this ability never took.
    if (!isGrabbingBox) return;
    // The body may be gone already; the steps after this block must still run so that the
    // character gets its movement back.
    if (Rigidbody2D* body = pushBlock.Get()) {
        body->SetKinematic(true);
        body->SetLinearVelocity(Vec2::Zero());
    }
    pushBlock = {};
    isGrabbingBox = false;
    // The scan comes after the block has been stopped, so it reads the final position. The service
    // is only the fallback when no graphs component was found.
    if (PathfindingGraphs* graphs = _pathfinding.Get())
        graphs->Scan();
    else if (PathfindingService* service = PathfindingService::Find(GetRuntime()))
        service->Scan();
    EnableCharacterMovement();
}

void CharacterPushPullObject2D::DisableCharacterMovement() {
    if (CharacterRun* run = _run.Get()) {
        run->RunStop();
        run->PermitAbility(false);
    }
    if (CharacterRotation2D* rotation = _rotation.Get()) rotation->PermitAbility(false);
    if (_movement) {
        // Computed from the stored base, not from the current WalkSpeed, so repeated calls do not
        // compound: base 6 with multiplier 0.5 gives 3 on every frame.
        _movement->WalkSpeed = baseMovementSpeed * draggingSpeedMultiplier;
        _movement->ResetSpeed();
    }
}

void CharacterPushPullObject2D::EnableCharacterMovement() {
    if (CharacterRun* run = _run.Get()) run->PermitAbility(true);
    if (CharacterRotation2D* rotation = _rotation.Get()) rotation->PermitAbility(true);
    if (_movement) {
        _movement->WalkSpeed = baseMovementSpeed;
        _movement->ResetSpeed();
    }
}

}  // namespace kep
