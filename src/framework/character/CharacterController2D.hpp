#pragma once
// Turns a character's movement into the velocity of the dynamic Rigidbody2D on its object, once per
// fixed step, so walls stop it through the physics solver. Without a body it moves the transform
// itself (no collisions): handy for markers and tests.
//
// Velocity applied each step = movement (when FreeMovement) + impact. Impact is knockback: added
// by Impact(), it decays exponentially at ImpactFalloff per second and snaps to zero once slower
// than kImpactStopSpeed.
#include "engine/Object.hpp"
#include "engine/Runtime.hpp"
#include "engine/Vec.hpp"

namespace kep {

class Rigidbody2D;
template <class T>
class TypeBuilder;

class CharacterController2D : public Behaviour {
  public:
    static constexpr float kImpactStopSpeed = 0.01f;

    // Off: movement is ignored (impacts still apply).
    bool FreeMovement = true;
    // Per second; higher stops knockback sooner. 0 keeps it forever, so keep it positive.
    float ImpactFalloff = 5.0f;
    // The way the character faces: the last non-zero movement direction (unit length), or whatever
    // AI code sets (a scanning enemy turns without moving). Zero until anything moves or sets it.
    Vec2 CurrentDirection{0.0f, 0.0f};

    // Desired planar velocity in units per second.
    void SetMovement(Vec2 movement);
    void SetHorizontalMovement(float x);
    void SetVerticalMovement(float y);
    // Movement to zero; the facing direction stays.
    void ResetMovement();
    [[nodiscard]] Vec2 CurrentMovement() const { return _movement; }

    // Knockback: adds NormalizeOrZero(direction) * force (units per second) to the impact velocity.
    void Impact(Vec2 direction, float force);
    void ClearImpact() { _impact = Vec2::Zero(); }
    [[nodiscard]] Vec2 ImpactVelocity() const { return _impact; }

    // The velocity the controller asked for in the last step (movement + impact).
    [[nodiscard]] Vec2 Speed() const { return _speed; }
    // The body's actual velocity (after collisions), else the velocity last applied to the transform.
    [[nodiscard]] Vec2 Velocity() const;
    // Top-down characters never fall.
    [[nodiscard]] bool Grounded() const { return true; }

    // Teleports the object and its body; velocity and impact are cleared.
    void Teleport(Vec3 position);
    // Zeroes the body's velocity now, rather than at the next step.
    void StopImmediately();

    [[nodiscard]] Rigidbody2D* Body() const;

    void FixedUpdate() override;
    void WarmUp(FrameHook hook) const override;

    static void Reflect(TypeBuilder<CharacterController2D>& t);

  private:
    Vec2 _movement{};
    Vec2 _impact{};
    Vec2 _speed{};
    mutable Ref<Rigidbody2D> _body;
    mutable const Rigidbody2D* _bodySeen = nullptr;  // only ever prefetched
};

}  // namespace kep
