/*
 * Each late pass picks one look direction, converts it to an angle, moves the tracked _angle
 * toward it and writes the result to the model's transform. TargetDirection makes the choice, and
 * its false result means "keep the last angle", so a character that stops keeps facing the way it
 * last looked. Initialization seeds _angle before the first pass, which gives interpolation a
 * meaningful start.
 */
#include "framework/character/CharacterRotation2D.hpp"

#include <cmath>

#include "engine/MathUtil.hpp"
#include "engine/Prefetch.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"

namespace kep {

void CharacterRotation2D::SetWeaponDirection(Vec2 direction) {
    _weaponDirection = NormalizeOrZero(direction);
    // The flag is derived from the normalized vector, so a direction that normalizes to zero
    // counts as no aim.
    _hasWeaponDirection = _weaponDirection != Vec2::Zero();
}

SceneObject* CharacterRotation2D::Model() const {
    if (SceneObject* model = MovementRotatingModel.Get()) return model;
    return _character ? _character->CharacterModel.Get() : nullptr;
}

bool CharacterRotation2D::TargetDirection(Vec2& out) const {
    // A forced rotation with a zero direction returns false here instead of falling through to the
    // aim or movement direction, so the model holds its angle.
    if (ForcedRotation) {
        out = NormalizeOrZero(ForcedRotationDirection);
        return out != Vec2::Zero();
    }
    if (RotateToFaceWeaponDirection && _hasWeaponDirection) {
        out = _weaponDirection;
        return true;
    }
    if (RotateToFaceMovementDirection && _controller) {
        out = NormalizeOrZero(_controller->CurrentDirection);
        return out != Vec2::Zero();
    }
    return false;
}

void CharacterRotation2D::Initialization() {
    // Start from the model's present rotation, so that without a direction the tracked angle
    // agrees with what is on screen.
    if (SceneObject* model = Model()) _angle = model->GetTransform().Rotation();
    Vec2 direction;
    if (TargetDirection(direction)) {
        // The first facing snaps even when InterpolateRotation is on.
        _angle = AngleFromDirection(direction);
        ApplyToModel();
    }
}

void CharacterRotation2D::LateProcessAbility() {
    if (!AbilityAuthorized()) return;
    Vec2 direction;
    if (!TargetDirection(direction)) return;
    const float target = _angleOfTarget(direction);
    if (InterpolateRotation) {
        const float dt = GetRuntime().GetTime().deltaTime;
        const float delta = DeltaAngle(_angle, target);
        const float step = RotationSpeed * dt;
        // The final step lands exactly on the target, which prevents overshoot and jitter.
        // Example: from 170 to -170 at 720 degrees per second and dt 1/60, delta is 20 and step
        // 12, giving 182, wrapped below to -178; the next pass has 8 left and lands on -170.
        _angle = std::fabs(delta) <= step ? target : _angle + (delta > 0.0f ? step : -step);
        _angle = DeltaAngle(0.0f, _angle);  // back into (-180, 180]
    } else {
        _angle = target;
    }
    ApplyToModel();
}

CharacterAbility::WarmList CharacterRotation2D::MemoryToWarm() const {
    // ApplyToModel: the model's handle slot, its link to its transform, and the transform.
    const SceneObject* model = Model();
    if (!model) return {};
    // Follows the same preference as Model(), the explicit model before the character's own.
    const HandleId id = MovementRotatingModel.Id() ? MovementRotatingModel.Id()
                                                    : _character ? _character->CharacterModel.Id() : HandleId{};
    return {HandleSlotToWarm(id), model->LinksAddress(), &model->GetTransform()};
}

void CharacterRotation2D::ApplyToModel() const {
    // The comparison goes through DeltaAngle, so 180 and -180 count as the same rotation.
    SceneObject* model = Model();
    // Writing an unchanged rotation would still mark the transform as moved by hand.
    if (model && std::fabs(DeltaAngle(model->GetTransform().Rotation(), _angle)) > 1e-4f)
        model->GetTransform().SetRotation(_angle);
}

void CharacterRotation2D::Reflect(TypeBuilder<CharacterRotation2D>& t) {
    t.Base<CharacterAbility>();
    t.Field("MovementRotatingModel", &CharacterRotation2D::MovementRotatingModel);
    t.Field("RotateToFaceMovementDirection", &CharacterRotation2D::RotateToFaceMovementDirection);
    t.Field("RotateToFaceWeaponDirection", &CharacterRotation2D::RotateToFaceWeaponDirection);
    t.Field("ForcedRotation", &CharacterRotation2D::ForcedRotation);
    t.Field("ForcedRotationDirection", &CharacterRotation2D::ForcedRotationDirection);
    t.Field("InterpolateRotation", &CharacterRotation2D::InterpolateRotation);
    t.Field("RotationSpeed", &CharacterRotation2D::RotationSpeed);
    t.Operation("SetRotateToFaceMovementDirection", &CharacterRotation2D::SetRotateToFaceMovementDirection);
    t.Operation("SetRotateToFaceWeaponDirection", &CharacterRotation2D::SetRotateToFaceWeaponDirection);
}

}  // namespace kep
