#pragma once
// A 2D collision shape on a scene object. It belongs to the Rigidbody2D on its own object, else to
// the nearest parent with an enabled one, else it is static (a collider without a rigid body); its
// layer is its object's layer. It takes part in physics while enabled on an active object: the fixture is
// made in OnEnable and removed in OnDisable, which delivers the exits of its contacts at once.
//
// Designer fields are plain members. Changes to them (and to the object's layer, position,
// rotation or scale) are picked up at the next fixed step; the setters, or Refresh(), apply them
// right away so queries in the same frame see them.
#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Vec.hpp"

class b2Fixture;

namespace kep {

class PhysicsQueries;
class PhysicsWorld;
class Rigidbody2D;
namespace detail {
class PhysicsBodies;
class PhysicsContacts;
}  // namespace detail

// An axis-aligned box in world units.
struct Bounds2D {
    Vec2 center;
    Vec2 extents;  // half the size

    [[nodiscard]] Vec2 Min() const { return center - extents; }
    [[nodiscard]] Vec2 Max() const { return center + extents; }
    [[nodiscard]] Vec2 Size() const { return extents * 2.0f; }
    // Edges included.
    [[nodiscard]] bool Contains(Vec2 p) const {
        return p.x >= center.x - extents.x && p.x <= center.x + extents.x && p.y >= center.y - extents.y &&
               p.y <= center.y + extents.y;
    }
};

// The shape a collider describes in its object's own frame, before the object's scale.
struct ColliderShape2D {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    Vec2 size;         // box
    float radius = 0;  // circle
    friend bool operator==(const ColliderShape2D&, const ColliderShape2D&) = default;
};

class Collider2D : public Behaviour {
  public:
    ~Collider2D() override;

    Vec2 offset{0.0f, 0.0f};  // centre of the shape in the object's frame
    bool isTrigger = false;   // reports overlaps, never pushes

    void SetOffset(Vec2 value);
    void SetTrigger(bool value);
    // Applies changed fields (and a moved or re-parented object) now rather than at the next step.
    void Refresh();

    // World box around the shape as the object stands now; enabled or not.
    [[nodiscard]] Bounds2D Bounds() const;
    // The enabled rigid body this collider moves with; null for a collider on a static body of its own.
    [[nodiscard]] Rigidbody2D* AttachedRigidbody() const { return _rigidbody; }
    // Unique, in creation order; queries and contact events are ordered by it.
    [[nodiscard]] std::uint64_t Id() const { return _id; }
    // In the physics world now: enabled, on an active object, with a usable shape.
    [[nodiscard]] bool IsSimulated() const { return _fixture != nullptr; }

    [[nodiscard]] virtual ColliderShape2D Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    Collider2D();

  private:
    friend class PhysicsWorld;
    friend class PhysicsQueries;
    friend class Rigidbody2D;
    friend class detail::PhysicsBodies;
    friend class detail::PhysicsContacts;

    // Where the fixture sits in its body's frame: centre, angle (radians) and the world scale.
    struct Placement {
        Vec2 center;
        float angle = 0.0f;
        Vec2 scale{1.0f, 1.0f};
        friend bool operator==(const Placement&, const Placement&) = default;
    };

    std::uint64_t _id;
    PhysicsWorld* _world = nullptr;
    b2Fixture* _fixture = nullptr;
    Rigidbody2D* _rigidbody = nullptr;  // attached enabled rigid body
    std::int32_t _listIndex = -1;       // slot in the world's list of enabled colliders
    std::int32_t _triggerIndex = -1;    // slot in its list of colliders with a trigger fixture
    bool _pendingAttach = false;        // lost its body; re-attached before the next step or query
    bool _warnedBadShape = false;
    std::uint32_t _contactCount = 0;  // pairs it is in, so most removals skip the pair scan

    // What the fixture was built from, to notice changes.
    ColliderShape2D _appliedShape;
    Vec2 _appliedOffset;
    bool _appliedTrigger = false;
    int _appliedLayer = 0;
    Placement _appliedPlacement;
    std::uint32_t _syncedVersion = 0;
    // On a rigid body, the placement depends only on the transforms between this object and the
    // body's (and the body's scale): what they were when it was last computed.
    const Transform* _bodyTransform = nullptr;
    std::uint64_t _syncedLocalKey = 0;
    Vec3 _syncedBodyScale{1.0f, 1.0f, 1.0f};
};

}  // namespace kep
