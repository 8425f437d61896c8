/*
 * Switches a footstep object on and off by comparing a rigid body's speed with a threshold every
 * update.
 */
#include "game/noise/ObjectMovementFootsteps2D.hpp"

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "physics/Collider2D.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep {

void ObjectMovementFootsteps2D::Awake() {
    rb = GetComponent<Rigidbody2D>();
}

void ObjectMovementFootsteps2D::Update() {
    Rigidbody2D* body = rb.Get();
    Collider2D* footsteps = coll2d.Get();
    if (!body || !footsteps) return;
    // Speed is the velocity's length, so direction is irrelevant. The comparison is strict: with
    // moveThreshold 0 a resting body keeps the footsteps off.
    footsteps->GetObject().SetActive(Length(body->LinearVelocity()) > moveThreshold);
}

void ObjectMovementFootsteps2D::Reflect(TypeBuilder<ObjectMovementFootsteps2D>& t) {
    t.Field("coll2d", &ObjectMovementFootsteps2D::coll2d);
    t.Field("moveThreshold", &ObjectMovementFootsteps2D::moveThreshold);
}

}  // namespace kep
