#include "physics/Collider2D.hpp"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.hpp"
#include "physics/Box2DMath.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {
namespace {
// Process-wide, so ids are unique across runtimes and follow creation order.
std::uint64_t g_nextColliderId = 1;
}  // namespace

Collider2D::Collider2D() : _id(g_nextColliderId++) {}

Collider2D::~Collider2D() {
    // Only a subclass whose OnDisable skipped ours gets here still registered; no callbacks then,
    // the derived part is already gone.
    if (_world && _listIndex >= 0) _world->RemoveCollider(*this, false);
}

void Collider2D::OnEnable() {
    PhysicsWorld::Of(GetRuntime()).AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (_world && _listIndex >= 0) _world->RemoveCollider(*this, true);
}

void Collider2D::SetOffset(Vec2 value) {
    offset = value;
    Refresh();
}

void Collider2D::SetTrigger(bool value) {
    isTrigger = value;
    Refresh();
}

void Collider2D::Refresh() {
    if (_world && _listIndex >= 0) _world->AttachCollider(*this);
}

Bounds2D Collider2D::Bounds() const {
    const Transform& t = GetTransform();
    const Vec3 scale = t.LossyScale();
    const Vec2 center = t.TransformPoint(offset).xy();
    const ColliderShape2D shape = Shape();
    if (shape.kind == ColliderShape2D::Kind::Circle) {
        const float r = std::abs(shape.radius) * std::max(std::abs(scale.x), std::abs(scale.y));
        return {center, {r, r}};
    }
    const Vec2 half{std::abs(shape.size.x * scale.x) * 0.5f, std::abs(shape.size.y * scale.y) * 0.5f};
    const float angle = t.Rotation() * detail::kDegToRad;
    const float c = std::abs(std::cos(angle)), s = std::abs(std::sin(angle));
    return {center, {half.x * c + half.y * s, half.x * s + half.y * c}};
}

}  // namespace kep
