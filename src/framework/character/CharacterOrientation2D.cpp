/*
 * Snaps a direction to one of four facings, remembers the last horizontal side and mirrors the
 * model to match. Face is the explicit order and turns the controller as well, while
 * LateProcessAbility follows the controller's direction after the movement pass may have changed
 * it. Both end in SetFacing, which updates the facing and the flip together.
 */
#include "framework/character/CharacterOrientation2D.hpp"

#include <cmath>

#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"

namespace kep {

Vec2 CharacterOrientation2D::ToVector(FacingDirections direction) {
    switch (direction) {
        case FacingDirections::West:
            return Vec2::Left();
        case FacingDirections::East:
            return Vec2::Right();
        case FacingDirections::North:
            return Vec2::Up();
        case FacingDirections::South:
            return Vec2::Down();
    }
    return Vec2::Right();
}

bool CharacterOrientation2D::FromVector(Vec2 direction, FacingDirections& out) {
    if (direction == Vec2::Zero()) return false;
    // The longer axis decides: (-0.3, 0.8) gives North, and the tie (1, 1) gives East.
    if (std::fabs(direction.x) >= std::fabs(direction.y)) {
        out = direction.x < 0.0f ? FacingDirections::West : FacingDirections::East;
    } else {
        out = direction.y < 0.0f ? FacingDirections::South : FacingDirections::North;
    }
    return true;
}

void CharacterOrientation2D::SetFacing(FacingDirections direction) {
    _current = direction;
    // North and South leave the flag alone, so a character that turns from West to North stays
    // mirrored.
    if (direction == FacingDirections::East) _facingRight = true;
    if (direction == FacingDirections::West) _facingRight = false;
    ApplyFlip();
}

void CharacterOrientation2D::Face(FacingDirections direction) {
    SetFacing(direction);
    // The controller's direction drives the facing every frame; turn it too or the old
    // direction would win back at the next processing.
    if (_controller) _controller->CurrentDirection = ToVector(direction);
}

void CharacterOrientation2D::FaceDirection(Vec2 direction) {
    FacingDirections facing;
    // The local is read only when FromVector returns true, the one case in which it has been
    // written.
    if (FromVector(direction, facing)) SetFacing(facing);
}

void CharacterOrientation2D::Initialization() {
    // Also gives the controller a unit direction from the start, in place of its initial zero.
    Face(InitialFacingDirection);
}

void CharacterOrientation2D::LateProcessAbility() {
    if (!FaceMovementDirection || !_controller) return;
    // A blocked ability keeps its facing; a direction set meanwhile takes effect once it is
    // authorised again.
    if (!AbilityAuthorized()) return;
    FaceDirection(_controller->CurrentDirection);
}

void CharacterOrientation2D::ApplyFlip() const {
    if (!ModelShouldFlip || !_character) return;
    SceneObject* model = _character->CharacterModel.Get();
    if (!model) return;
    Transform& t = model->GetTransform();
    Vec3 scale = t.LocalScale();
    // Taking the magnitude first makes repeated calls harmless and keeps the model's size: a scale
    // of 2 becomes -2 facing West and 2 again facing East.
    const float magnitude = std::fabs(scale.x);
    scale.x = _facingRight ? magnitude : -magnitude;
    t.SetLocalScale(scale);
}

void CharacterOrientation2D::Reflect(TypeBuilder<CharacterOrientation2D>& t) {
    t.Base<CharacterAbility>();
    t.Field("InitialFacingDirection", &CharacterOrientation2D::InitialFacingDirection);
    t.Field("FaceMovementDirection", &CharacterOrientation2D::FaceMovementDirection);
    t.Field("ModelShouldFlip", &CharacterOrientation2D::ModelShouldFlip);
}

}  // namespace kep
