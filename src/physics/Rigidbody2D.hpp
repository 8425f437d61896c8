#pragma once
// A physics body for its object and the colliders on it and below it (down to the next object that
// has a rigid body of its own). The body exists while the component is enabled on an active object;
// disabling it removes the body and its colliders fall back to the next rigid body up, or become
// static colliders.
//
// Dynamic bodies are moved by the simulation and write their position (and rotation, unless
// `fixedRotation`) back to the transform after each fixed step. Kinematic bodies move only by their
// velocity or MovePosition and push dynamic ones without being pushed. Static bodies never move on
// their own. Setting the transform by hand teleports the body at the next fixed step, whatever its type.
// Box2D caps travel at 2 units a step (100 units a second at 50 steps a second).
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Vec.hpp"

class b2Body;

namespace kep {

class Collider2D;
class PhysicsWorld;
namespace detail {
class PhysicsBodies;
}  // namespace detail

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Behaviour {
  public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    bool fixedRotation = true;  // characters do not spin
    float linearDrag = 0.0f;    // velocity damping per second
    float mass = 1.0f;          // whole body, however many colliders it has

    // Units per second.
    [[nodiscard]] Vec2 LinearVelocity() const;
    void SetLinearVelocity(Vec2 velocity);

    [[nodiscard]] bool IsKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    // True: kinematic; false: dynamic.
    void SetKinematic(bool kinematic);
    void SetBodyType(RigidbodyType2D type);

    // Moves the body to `position` during the next fixed step: a kinematic body gets there, a dynamic
    // one collides on the way (and travels at most 2 units in a step); a static one is placed there.
    // The velocity is left as it was.
    void MovePosition(Vec2 position);

    // The body's position and rotation (degrees) as of the last step, or the transform's without a body.
    [[nodiscard]] Vec2 Position() const;
    [[nodiscard]] float Rotation() const;
    [[nodiscard]] bool IsSimulated() const { return _body != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class Collider2D;
    friend class detail::PhysicsBodies;

    PhysicsWorld* _world = nullptr;
    b2Body* _body = nullptr;
    std::int32_t _listIndex = -1;
    Vec2 _velocity;                       // kept while there is no body
    std::vector<Collider2D*> _colliders;  // attached, with a fixture or not

    // What the body was set up with, to notice changed fields.
    RigidbodyType2D _appliedType = RigidbodyType2D::Dynamic;
    bool _appliedFixedRotation = true;
    float _appliedDrag = 0.0f;
    float _appliedMass = 1.0f;
    bool _warnedMass = false;
    std::uint32_t _syncedVersion = 0;

    std::optional<Vec2> _moveTarget;
    // Velocity and damping to put back after a step driven by MovePosition.
    bool _restoreAfterStep = false;
    Vec2 _restoreVelocity;
};

}  // namespace kep
