#pragma once
// Footsteps of a movable object: the object of coll2d is active exactly while the rigid body on
// this object moves faster than moveThreshold.
#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Collider2D;
class Rigidbody2D;

class ObjectMovementFootsteps2D : public Behaviour {
  public:
    Ref<Collider2D> coll2d;
    float moveThreshold = 0.0f;
    // Run-time: the rigid body on the same object, taken at creation.
    Ref<Rigidbody2D> rb;

    void Awake() override;
    void Update() override;

    static void Reflect(TypeBuilder<ObjectMovementFootsteps2D>& t);
};

}  // namespace kep
