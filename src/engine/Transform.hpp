#pragma once
// Position, rotation (degrees about z: the game is top-down in x-y) and scale, local to the
// parent. World values are computed by walking up the parents; hierarchies here are shallow.
#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Vec.hpp"

namespace kep {

class Transform final : public Component {
public:
    const char* TypeName() const override { return "Transform"; }

    [[nodiscard]] Vec3 LocalPosition() const { return _localPosition; }
    [[nodiscard]] float LocalRotation() const { return _localRotation; }
    [[nodiscard]] Vec3 LocalScale() const { return _localScale; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(float degrees);
    void SetLocalScale(Vec3 s);

    [[nodiscard]] Vec3 Position() const { return _parent ? PositionUnderParent() : _localPosition; }
    [[nodiscard]] float Rotation() const { return _parent ? _parent->Rotation() + _localRotation : _localRotation; }
    [[nodiscard]] Vec3 LossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(float worldDegrees);

    // Local point to world, and back.
    [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
    [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;
    // The object's +x axis and +y axis in world space.
    [[nodiscard]] Vec3 Right() const;
    [[nodiscard]] Vec3 Up() const;

    [[nodiscard]] Transform* Parent() const { return _parent; }

    // Bumped on every change to this transform or an ancestor's, so physics can tell when
    // a body was moved by hand.
    [[nodiscard]] std::uint32_t Version() const { return _parent ? _version + _parent->Version() : _version; }
    // Bumped on every change to this transform alone (its local values or its parent), so physics
    // can tell a collider's place on its body apart from the body's own moves.
    [[nodiscard]] std::uint32_t LocalVersion() const { return _version; }

private:
    friend class SceneObject;
    void Touch() { ++_version; }
    [[nodiscard]] Vec3 PositionUnderParent() const;
    Transform* _parent = nullptr;  // the parent object's transform, kept by SceneObject
    Vec3 _localPosition{0, 0, 0};
    float _localRotation = 0.0f;
    Vec3 _localScale{1, 1, 1};
    std::uint32_t _version = 0;
};

}  // namespace kep
