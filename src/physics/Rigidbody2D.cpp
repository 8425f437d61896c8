/*
 * Passes calls between the component and its Box2D body. With a body, reads come from Box2D,
 * converted to engine types; without one they fall back to the kept velocity or the transform.
 * Enabling and disabling go through the PhysicsWorld, and removal is skipped unless the component
 * is listed there.
 */
#include "physics/Rigidbody2D.hpp"

#include <box2d/b2_body.h>

#include "engine/SceneObject.hpp"
#include "physics/Box2DMath.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {

Rigidbody2D::~Rigidbody2D() {
    if (_world && _listIndex >= 0) _world->RemoveRigidbody(*this);
}

void Rigidbody2D::OnEnable() {
    PhysicsWorld::Of(GetRuntime()).AddRigidbody(*this);
}

void Rigidbody2D::OnDisable() {
    if (_world && _listIndex >= 0) _world->RemoveRigidbody(*this);
}

Vec2 Rigidbody2D::LinearVelocity() const {
    return _body ? detail::FromB2(_body->GetLinearVelocity()) : _velocity;
}

void Rigidbody2D::SetLinearVelocity(Vec2 velocity) {
    _velocity = velocity;
    if (_body) _body->SetLinearVelocity(detail::ToB2(velocity));  // wakes the body when not zero
}

void Rigidbody2D::SetKinematic(bool kinematic) {
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType = type;
    if (_world && _body) _world->ApplyBodySettings(*this);
}

void Rigidbody2D::MovePosition(Vec2 position) {
    // Only stores the target, so a second call before it is used replaces the first.
    _moveTarget = position;
}

Vec2 Rigidbody2D::Position() const {
    return _body ? detail::FromB2(_body->GetPosition()) : GetTransform().Position().xy();
}

float Rigidbody2D::Rotation() const {
    return _body ? _body->GetAngle() * detail::kRadToDeg : GetTransform().Rotation();
}

}  // namespace kep
