/*
 * Keeps an enemy facing the brain's target. Initialization caches the components and takes the
 * starting direction from the current facing; each perform runs LookAt, which recomputes the
 * direction, so a moving target is followed.
 */
#include "game/ai/actions/AIActionFaceToTargetInRadius2D.hpp"

#include "engine/Log.hpp"
#include "engine/MathUtil.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "game/ai/EnemyAiSupport.hpp"

namespace kep {

void AIActionFaceToTargetInRadius2D::Initialization() {
    _controller = GetComponentInParent<CharacterController2D>(true);
    _character = enemyai::FindCharacter(*this);
    if (Character* character = _character.Get()) {
        _orientation2D = character->FindAbility<CharacterOrientation2D>();
        _characterMovement = character->FindAbility<CharacterMovement>();
    }
    // Without an orientation the character faces right, as orientations do by default.
    const bool right = !_orientation2D || _orientation2D->IsFacingRight();
    _direction = right ? Vec2::Right() : Vec2::Left();
}

void AIActionFaceToTargetInRadius2D::PerformAction() {
    LookAt();
}

void AIActionFaceToTargetInRadius2D::LookAt() {
    Transform* target = _brain ? _brain->Target.Get() : nullptr;
    // Leaves before anything is written, so both the stored direction and the controller's stay as
    // they were when there is no brain or no target.
    if (!target) {
        Log::Info("Target to look at is null");
        return;
    }
    // A target 6 to the left at equal height gives (-1, 0), whatever its z.
    _direction = NormalizeOrZero((target->Position() - GetTransform().Position()).xy());
    if (CharacterController2D* controller = _controller.Get()) controller->CurrentDirection = _direction;
}

void AIActionFaceToTargetInRadius2D::Reflect(TypeBuilder<AIActionFaceToTargetInRadius2D>& t) {
    t.Base<AIAction>();
    t.Operation("LookAt", &AIActionFaceToTargetInRadius2D::LookAt);
}

}  // namespace kep
