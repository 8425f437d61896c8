#pragma once
// Colliders and rigid bodies as Box2D fixtures and bodies, kept in step with their components and
// transforms: the part of PhysicsWorld that a fixed step runs before Box2D's step (Sync) and after it
// (WriteBack). PhysicsWorld says what a step does; game code goes through it, not through this.
#include <cstdint>
#include <deque>
#include <vector>

#include "physics/Collider2D.hpp"

class b2World;
class b2Body;

namespace kep {
class Rigidbody2D;
}

namespace kep::detail {

class PhysicsBodies {
  public:
    explicit PhysicsBodies(b2World& world) : _world(world) {}
    // Lets go of every collider and body still registered, so they do not reach into a dead world.
    ~PhysicsBodies();
    PhysicsBodies(const PhysicsBodies&) = delete;
    PhysicsBodies& operator=(const PhysicsBodies&) = delete;

    [[nodiscard]] b2World& World() { return _world; }

    // An enabled collider joins, leaves (its fixture gone; returns the body it was on), or looks for
    // its body again and rebuilds its fixture (Refresh).
    void AddCollider(Collider2D& c);
    Rigidbody2D* RemoveCollider(Collider2D& c);
    void AttachCollider(Collider2D& c);
    void AddRigidbody(Rigidbody2D& rb);
    void RemoveRigidbody(Rigidbody2D& rb);
    // Brings the Box2D body up to the component's type, rotation lock, drag and mass.
    void ApplyBodySettings(Rigidbody2D& rb);

    // Before a step (stepping) or a query: attaches colliders that lost their body, rebuilds the
    // fixtures whose collider, layer or transform changed, teleports bodies set by hand and, when
    // stepping, turns MovePosition targets into a step's velocity.
    void Sync(float dt, bool stepping);
    // Only the first part of Sync: colliders waiting for a body get one.
    void FlushPendingAttach();
    // After a step: moving bodies write their pose to their transforms.
    void WriteBack();
    // The fixtures of these layers are filtered again (the layer matrix changed).
    void Refilter(int layerA, int layerB);

    [[nodiscard]] const std::vector<Collider2D*>& Colliders() const { return _colliders; }
    [[nodiscard]] std::size_t RigidbodyCount() const { return _rigidbodies.size(); }
    // Counts colliders joining and leaving, for indexes built over Colliders().
    [[nodiscard]] std::uint32_t Membership() const { return _membership; }
    // Colliders whose fixture is a trigger on a static collider or a non-dynamic body: Box2D makes
    // no contacts for those against other non-dynamic bodies.
    [[nodiscard]] const std::vector<Collider2D*>& NonDynamicTriggers();

  private:
    void SetAttachment(Collider2D& c, Rigidbody2D* rb);
    void BuildFixture(Collider2D& c);
    void DestroyFixture(Collider2D& c);
    void ListTrigger(Collider2D& c, bool listed);
    void SyncCollider(Collider2D& c, bool layersChanged);
    [[nodiscard]] bool Holds(const Collider2D& c) const;
    [[nodiscard]] b2Body* BodyFor(const Collider2D& c);
    [[nodiscard]] static Rigidbody2D* FindBodyOwner(const Collider2D& c);
    [[nodiscard]] static Collider2D::Placement ComputePlacement(const Collider2D& c);
    void UpdateMass(Rigidbody2D& rb);
    void SyncRigidbody(Rigidbody2D& rb, float dt, bool stepping);
    void WriteBack(Rigidbody2D& rb);
    static void PrefetchBody(const Rigidbody2D& rb);

    b2World& _world;
    // Colliders without a rigid body are fixtures of shared static bodies, shaped in world space:
    // Box2D walks every body each step, so thousands of walls must not be thousands of bodies; and it
    // walks a body's fixtures and contacts to remove one, so no body holds more than a few dozen.
    struct GroundShard {
        b2Body* body = nullptr;
        int fixtures = 0;
    };
    std::deque<GroundShard> _ground;
    std::vector<GroundShard*> _groundWithRoom;
    std::vector<Collider2D*> _colliders;           // enabled
    std::vector<Rigidbody2D*> _rigidbodies;        // enabled
    std::vector<Collider2D*> _pending;             // enabled colliders waiting for a body
    std::vector<Collider2D*> _triggers;            // colliders whose fixture is a trigger
    std::vector<Collider2D*> _nonDynamicTriggers;  // those not on a dynamic body, rebuilt when stale
    bool _nonDynamicTriggersStale = true;
    std::uint32_t _membership = 0;
    std::uint32_t _syncedLayerChanges = 0;  // detail::g_layerChanges as of the last Sync
};

}  // namespace kep::detail
