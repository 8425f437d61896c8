/*
 * Pushes living characters that touch this object's trigger colliders. A contact passes the
 * trigger filter, then the availability, health and immunity checks, before a force is worked out
 * and handed to the target's controller as an impact. PushForce stays as configured; _pushForce is
 * the working copy that the direction rules rewrite for each push. Update and LateUpdate track
 * this object's own velocity and last heading, which some of those rules read.
 */
#include "game/player/ForcePush.hpp"

#include <algorithm>
#include <cmath>

#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/Health.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/CircleCollider2D.hpp"

namespace kep {
namespace {

Vec3 NormalizeOrZero3(Vec3 v) { return NormalizeOrZero(v); }

// Turns `force` towards `direction` (planar), keeping its length. At most 10 radians means "all the
// way" for any pair of directions; a zero direction leaves the force as it is.
Vec3 RotateTowards2D(Vec3 force, Vec2 direction) {
    const Vec2 unit = NormalizeOrZero(direction);
    if (SqrLength(unit) == 0.0f) return force;
    // Only the length of the force survives: (3, 4, 0) turned towards (0, 2) becomes (0, 5, 0). A
    // z part counts towards that length but is flattened into the plane.
    const float length = Length(force);
    return {unit.x * length, unit.y * length, 0.0f};
}

}  // namespace

void ForcePush::Reflect(TypeBuilder<ForcePush>& t) {
    t.Field("TargetLayerMask", &ForcePush::TargetLayerMask);
    t.Field("Owner", &ForcePush::Owner);
    t.Field("TriggerFilter", &ForcePush::TriggerFilter);
    t.Field("PushDirection", &ForcePush::PushDirection);
    t.Field("PushForce", &ForcePush::PushForce);
    t.Field("SetDirectionForwardBtn", &ForcePush::SetDirectionForwardBtn);
    t.Operation("SetDirectionForward", &ForcePush::SetDirectionForward);
    t.Operation("ClearIgnoreList", &ForcePush::ClearIgnoreList);
}

void ForcePush::Awake() { Initialization(); }

void ForcePush::Initialization() {
    SetTriggerFilter(TriggerFilter);
    GrabComponents();
    InitializeColliders();
}

// The list is rebuilt from empty, so initialising again does not add colliders twice. A box or
// circle collider on the object selects the 2D direction rules; without either the 3D ones apply.
void ForcePush::GrabComponents() {
    _colliders.clear();
    for (Collider2D* c : GetObject().GetComponents<Collider2D>()) _colliders.push_back(c);
    _twoD = GetComponent<BoxCollider2D>() || GetComponent<CircleCollider2D>();
}

void ForcePush::InitializeColliders() {
    for (Collider2D* c : _colliders) c->isTrigger = true;
}

// Both positions restart at the current place, so movement made while disabled does not show up as
// a burst of velocity or a false heading in the first frame.
void ForcePush::OnEnable() {
    _lastPosition = GetTransform().Position();
    _positionLastFrame = _lastPosition;
}

void ForcePush::OnDisable() { InitializeIgnoreList(); }

void ForcePush::Start() { SetDirectionForward(); }

// The local x axis counts as forward here, not z.
Vec3 ForcePush::Forward() const { return GetTransform().Right(); }

// Stores a snapshot: turning the object later does not change the script direction until this is
// called again.
void ForcePush::SetDirectionForward() { _pushScriptDirection = Forward(); }

void ForcePush::IgnoreObject(SceneObject& object) {
    if (!IsIgnored(object)) _ignoredObjects.emplace_back(object);
}

void ForcePush::StopIgnoringObject(SceneObject& object) {
    // Entries whose object no longer exists are dropped in the same pass.
    std::erase_if(_ignoredObjects, [&](const Ref<SceneObject>& r) { return r.Get() == &object || !r; });
}

bool ForcePush::IsIgnored(const SceneObject& object) const {
    return std::any_of(_ignoredObjects.begin(), _ignoredObjects.end(),
                       [&](const Ref<SceneObject>& r) { return r.Get() == &object; });
}

void ForcePush::ComputeVelocity() {
    const float dt = GetRuntime().GetTime().deltaTime;
    // With time stopped there is nothing to divide by. The last position is kept too, so the next
    // running frame measures from it; moving 0.2 in 0.02 seconds gives a speed of 10.
    if (dt == 0.0f) return;
    const Vec3 position = GetTransform().Position();
    _velocity = (position - _lastPosition) / dt;
    _lastPosition = position;
}

void ForcePush::Update() { ComputeVelocity(); }

void ForcePush::LateUpdate() {
    const Vec3 position = GetTransform().Position();
    const Vec3 moved = NormalizeOrZero3(position - _positionLastFrame);
    // Standing still keeps the previous heading, so a push after the object has stopped still has
    // a direction.
    if (SqrLength(moved) > 0.0f) _lastMoveDirection = moved;
    _positionLastFrame = position;
}

void ForcePush::OnTriggerEnter2D(Collider2D& other) {
    if (TriggerFilter & TriggerEnter2D) Colliding(other.GetObject());
}

// With this bit set the push is attempted again on each stay callback, not just once per contact.
void ForcePush::OnTriggerStay2D(Collider2D& other) {
    if (TriggerFilter & TriggerStay2D) Colliding(other.GetObject());
}

// The time test suppresses pushes at time zero, when objects may already overlap as the scene
// starts.
bool ForcePush::EvaluateAvailability(const SceneObject& object) const {
    return IsActiveAndEnabled() && !IsIgnored(object) && TargetLayerMask.Contains(object.Layer()) &&
           GetRuntime().GetTime().time != 0.0;
}

void ForcePush::Colliding(SceneObject& object) {
    if (!EvaluateAvailability(object)) return;
    Health* health = object.GetComponent<Health>();
    if (!health || health->CurrentHealth <= 0.0f) return;
    OnCollideWithDamageable(*health);
}

// The push obeys the same per-frame gate as damage, though no damage is dealt here. A health
// without a controller on its own object is left alone.
void ForcePush::OnCollideWithDamageable(Health& health) {
    if (!health.CanTakeDamageThisFrame()) return;
    if (auto* controller = health.GetObject().GetComponent<CharacterController2D>()) ApplyPush(*controller, health);
}

// Tests the configured force before the target's multiplier is applied; the damage arguments have
// no influence.
bool ForcePush::ShouldApplyPush(float /*damage*/, const std::vector<TypedDamage>& /*typedDamages*/) const {
    return SqrLength(PushForce) >= kZeroForceSqr;
}

bool ForcePush::ApplyPush(CharacterController2D& target, Health& health) {
    if (!ShouldApplyPush(0.0f, {})) return false;
    if (health.Invulnerable || health.ImmuneToKnockback) return false;
    _pushForce = PushForce * health.KnockbackForceMultiplier;
    if (_twoD)
        ApplyPush2D(target);
    else
        ApplyPush3D(target);
    // The controller takes direction and strength separately, so the finished force is split into
    // a unit vector and its length.
    const Vec3 direction = NormalizeOrZero3(_pushForce);
    target.Impact(direction.xy(), Length(_pushForce));
    return true;
}

Vec3 ForcePush::OwnerPosition() const {
    const SceneObject* owner = Owner.Get();
    return owner ? owner->GetTransform().Position() : GetTransform().Position();
}

// Falls back to the forward axis for an object that has not moved yet.
Vec3 ForcePush::MovementDirection() const {
    return SqrLength(_lastMoveDirection) > 0.0f ? _lastMoveDirection : Forward();
}

// Handles the modes that need nothing from the target and returns true; false leaves _pushForce
// untouched for the caller to resolve. Only the strength of the configured force counts here:
// length 10 with forward (0, 1, 0) gives (0, 10, 0).
bool ForcePush::ApplyDirectionRule() {
    const float strength = Length(_pushForce);
    switch (PushDirection) {
        case PushDirections::BasedOnDirection: _pushForce = MovementDirection() * strength; return true;
        case PushDirections::BasedOnTransformForward: _pushForce = Forward() * strength; return true;
        case PushDirections::BasedOnScriptDirection: _pushForce = _pushScriptDirection * strength; return true;
        default: return false;
    }
}

void ForcePush::ApplyPush2D(const CharacterController2D& target) {
    if (ApplyDirectionRule()) return;
    // Points from the owner to the target: owner at (0, 0), target at (3, 4) and strength 10 give
    // (6, 8). If both share a position, the force keeps its configured direction.
    if (PushDirection == PushDirections::BasedOnOwnerPosition)
        _pushForce = RotateTowards2D(_pushForce, (target.GetTransform().Position() - OwnerPosition()).xy());
    else
        _pushForce = RotateTowards2D(_pushForce, target.Speed() + _velocity.xy());
}

void ForcePush::ApplyPush3D(const CharacterController2D& target) {
    if (ApplyDirectionRule()) return;
    if (PushDirection == PushDirections::BasedOnOwnerPosition) {
        const Vec3 d = NormalizeOrZero3(target.GetTransform().Position() - OwnerPosition());
        _pushForce.x *= d.x;
        _pushForce.z *= d.z;
    } else {
        // Here the combined speed scales the force instead of turning it: force (2, 0, 0), target
        // speed (3, 4) and a still pusher give (10, 0, 0), and no movement at all gives no push.
        const Vec2 speed = target.Speed();
        _pushForce = _pushForce * Length(Vec3{speed.x, speed.y, 0.0f} + _velocity);
    }
}

}  // namespace kep
