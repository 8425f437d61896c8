/*
 * Maps points, rotations and scales between an object's local space and the world by recursing up
 * the parent chain. Only local values are stored, so the world setters convert their input through
 * the parent first. Every setter ends in Touch, which moves the version counters that reveal a
 * change.
 */
#include "engine/Transform.hpp"

#include <cmath>
#include <numbers>

#include "engine/SceneObject.hpp"

namespace kep {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

Vec3 RotateZ(Vec3 v, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

void Transform::SetLocalPosition(Vec3 p) {
    _localPosition = p;
    Touch();
}
void Transform::SetLocalRotation(float degrees) {
    _localRotation = degrees;
    Touch();
}
void Transform::SetLocalScale(Vec3 s) {
    _localScale = s;
    Touch();
}

// Scale, then rotation, then translation: with scale 2, rotation 90 and position (10, 0), local
// (1, 0) becomes (2, 0), (0, 2) and finally (10, 2).
Vec3 Transform::TransformPoint(Vec3 local) const {
    const Vec3 scaled{local.x * _localScale.x, local.y * _localScale.y, local.z * _localScale.z};
    const Vec3 inParent = RotateZ(scaled, _localRotation) + _localPosition;
    const Transform* p = Parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

// Undoes the ancestors first, outermost to innermost, then this level's steps in reverse order. An
// axis with zero scale yields 0 instead of dividing by zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* p = Parent();
    const Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
    const Vec3 unrotated = RotateZ(inParent - _localPosition, -_localRotation);
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(unrotated.x, _localScale.x), safeDiv(unrotated.y, _localScale.y),
            safeDiv(unrotated.z, _localScale.z)};
}

// Dereferences _parent unchecked; Position() calls it only when there is one.
Vec3 Transform::PositionUnderParent() const { return _parent->TransformPoint(_localPosition); }

Vec3 Transform::LossyScale() const {
    const Transform* p = Parent();
    if (!p) return _localScale;
    const Vec3 ps = p->LossyScale();
    return {ps.x * _localScale.x, ps.y * _localScale.y, ps.z * _localScale.z};
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = Parent();
    _localPosition = p ? p->InverseTransformPoint(world) : world;
    Touch();
}

void Transform::SetRotation(float worldDegrees) {
    const Transform* p = Parent();
    // Angles are not wrapped: world 30 under a parent at 90 stores -60.
    _localRotation = p ? worldDegrees - p->Rotation() : worldDegrees;
    Touch();
}

Vec3 Transform::Right() const { return RotateZ({1, 0, 0}, Rotation()); }
Vec3 Transform::Up() const { return RotateZ({0, 1, 0}, Rotation()); }

}  // namespace kep
