/*
 * Adds the wished movement and the decaying knockback into one velocity once per fixed step.
 * SetMovement and Impact only store their values until FixedUpdate combines them, and a movement
 * stays in force until it is replaced or reset. Teleport and StopImmediately act on the stored
 * speed and the body at once.
 */
#include "framework/character/CharacterController2D.hpp"

#include <cmath>

#include "engine/MathUtil.hpp"
#include "engine/Prefetch.hpp"
#include "engine/TypeRegistry.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep {

void CharacterController2D::SetMovement(Vec2 movement) {
    _movement = movement;
    // Only the facing is normalised; the stored movement keeps its length as speed. (3, 4) moves
    // at 5 units per second and faces (0.6, 0.8).
    const Vec2 direction = NormalizeOrZero(movement);
    if (direction != Vec2::Zero()) CurrentDirection = direction;
}

void CharacterController2D::SetHorizontalMovement(float x) {
    SetMovement({x, _movement.y});
}

void CharacterController2D::SetVerticalMovement(float y) {
    SetMovement({_movement.x, y});
}

void CharacterController2D::ResetMovement() {
    _movement = Vec2::Zero();
}

void CharacterController2D::Impact(Vec2 direction, float force) {
    // Impacts add up, so equal pushes from opposite sides cancel out.
    _impact += NormalizeOrZero(direction) * force;
}

Rigidbody2D* CharacterController2D::Body() const {
    // While the handle resolves to nothing, each call searches again, so a body added later is
    // still found.
    if (Rigidbody2D* b = _body.Get()) return b;
    Rigidbody2D* found = GetComponent<Rigidbody2D>();
    _body = found;
    _bodySeen = found;
    return found;
}

void CharacterController2D::WarmUp(FrameHook hook) const {
    if (hook != kFixedUpdate) return;
    KEP_ASSERT_FETCHED_AHEAD(CharacterController2D, _body);
    KEP_ASSERT_FETCHED_AHEAD(CharacterController2D, _bodySeen);
    // The step reads the body's handle slot and then the body.
    Prefetch(HandleSlotToWarm(_body.Id()));
    PrefetchLines(_bodySeen, 2);
}

Vec2 CharacterController2D::Velocity() const {
    Rigidbody2D* body = Body();
    return body && body->IsActiveAndEnabled() ? body->LinearVelocity() : _speed;
}

void CharacterController2D::Teleport(Vec3 position) {
    // The physics world notices the hand-set transform and moves the body at the next step.
    GetTransform().SetPosition(position);
    ClearImpact();
    // The movement itself is kept, so a character still told to move sets off again at the next
    // step.
    StopImmediately();
}

void CharacterController2D::StopImmediately() {
    _speed = Vec2::Zero();
    if (Rigidbody2D* body = Body()) body->SetLinearVelocity(Vec2::Zero());
}

void CharacterController2D::FixedUpdate() {
    const float dt = GetRuntime().GetTime().fixedDeltaTime;
    _speed = (FreeMovement ? _movement : Vec2::Zero()) + _impact;

    Rigidbody2D* body = Body();
    if (body && body->IsActiveAndEnabled()) {
        // Static bodies do not move; the controller has nothing to drive.
        if (body->bodyType != RigidbodyType2D::Static) body->SetLinearVelocity(_speed);
    } else if (_speed != Vec2::Zero()) {
        Transform& t = GetTransform();
        t.SetPosition(t.Position() + Vec3(_speed * dt));
    }

    if (_impact != Vec2::Zero()) {
        // The decay follows the speed set above, so the first step gets the full push. With a
        // falloff of 5 and a step of 0.02 the factor is about 0.905: 10 becomes 9.05, and drops
        // under the stop speed after 70 steps. The cut-off is needed because the decay alone would
        // only creep towards zero.
        _impact *= std::exp(-ImpactFalloff * dt);
        if (SqrLength(_impact) < kImpactStopSpeed * kImpactStopSpeed) _impact = Vec2::Zero();
    }
}

void CharacterController2D::Reflect(TypeBuilder<CharacterController2D>& t) {
    t.Field("FreeMovement", &CharacterController2D::FreeMovement);
    t.Field("ImpactFalloff", &CharacterController2D::ImpactFalloff);
    t.Operation("ResetMovement", &CharacterController2D::ResetMovement);
}

}  // namespace kep
