#pragma once
// A trigger area that shoves the characters it touches: each live character on TargetLayerMask whose
// health can take damage this frame gets a knockback impact of PushForce (times its health's
// knockback multiplier), turned by the PushDirection rule. Invulnerable or knockback-immune
// targets, objects on the ignore list and a zero PushForce push nothing; the ignore list empties
// when the component is disabled.
//
// Velocity and movement direction are measured from the object's own motion: velocity is current
// minus last position over the frame time, and BasedOnDirection pushes along the unit direction of
// that motion (the last direction it moved in while it stands still, its forward before it ever
// moved), so the force does not shrink and grow with the frame's displacement.
#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Layers.hpp"
#include "engine/Object.hpp"
#include "engine/Vec.hpp"
#include "framework/character/TypedDamage.hpp"

namespace kep {

class CharacterController2D;
class SceneObject;
class Collider2D;
class Health;
template <class T>
class TypeBuilder;

// Which contact callbacks push (bit flags).
enum TriggerAndCollisionMask : int {
    IgnoreAll = 0,
    TriggerEnter = 1,
    TriggerStay = 2,
    TriggerEnter2D = 64,
    TriggerStay2D = 128,
    All_3D = 3,
    All_2D = 192,
    All = 195,
};

enum class PushDirections {
    BasedOnOwnerPosition = 0,
    BasedOnSpeed = 1,
    BasedOnDirection = 2,
    BasedOnTransformForward = 3,
    BasedOnScriptDirection = 4,
};

class ForcePush : public Behaviour {
  public:
    static constexpr float kZeroForceSqr = 9.9999994e-11f;

    LayerMask TargetLayerMask = LayerMask::Nothing();
    // None: this object.
    Ref<SceneObject> Owner;
    int TriggerFilter = All;
    PushDirections PushDirection = PushDirections::BasedOnOwnerPosition;
    Vec3 PushForce{10.0f, 10.0f, 0.0f};
    bool SetDirectionForwardBtn = false;

    // Keeps only the bits of All.
    void SetTriggerFilter(int filter) { TriggerFilter = filter & All; }
    virtual void Initialization();
    virtual void GrabComponents();
    virtual void InitializeColliders();
    virtual void InitializeIgnoreList() { _ignoredObjects.clear(); }
    // The script direction becomes the object's forward direction.
    void SetDirectionForward();
    void SetScriptDirection(Vec3 direction) { _pushScriptDirection = direction; }
    void IgnoreObject(SceneObject& object);
    void StopIgnoringObject(SceneObject& object);
    void ClearIgnoreList() { _ignoredObjects.clear(); }
    [[nodiscard]] bool IsIgnored(const SceneObject& object) const;
    virtual void ComputeVelocity();
    virtual void Colliding(SceneObject& object);
    virtual void OnCollideWithDamageable(Health& health);
    [[nodiscard]] virtual bool EvaluateAvailability(const SceneObject& object) const;
    // Pushes `target`'s controller; false when nothing was pushed.
    virtual bool ApplyPush(CharacterController2D& target, Health& health);
    [[nodiscard]] virtual bool ShouldApplyPush(float damage, const std::vector<TypedDamage>& typedDamages) const;
    virtual void ApplyPush2D(const CharacterController2D& target);
    virtual void ApplyPush3D(const CharacterController2D& target);

    [[nodiscard]] Vec3 Velocity() const { return _velocity; }
    [[nodiscard]] Vec3 LastPushForce() const { return _pushForce; }
    [[nodiscard]] bool IsTwoDimensional() const { return _twoD; }
    // The object's forward direction in the plane (its +x turned by its rotation).
    [[nodiscard]] Vec3 Forward() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerStay2D(Collider2D& other) override;

    static void Reflect(TypeBuilder<ForcePush>& t);

  private:
    [[nodiscard]] Vec3 OwnerPosition() const;
    [[nodiscard]] Vec3 MovementDirection() const;
    // The rules that do not depend on the target and shape alike in 2D and 3D; false for the others.
    bool ApplyDirectionRule();

    Vec3 _velocity{};
    Vec3 _lastPosition{};
    Vec3 _positionLastFrame{};
    Vec3 _lastMoveDirection{};
    Vec3 _pushScriptDirection{};
    Vec3 _pushForce{};
    std::vector<Ref<SceneObject>> _ignoredObjects;
    std::vector<Collider2D*> _colliders;
    bool _twoD = false;
};

}  // namespace kep
