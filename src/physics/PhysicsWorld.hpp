#pragma once
// The 2D physics of one runtime, on Box2D. Top-down: bodies move in the x-y plane, there is no
// gravity, rotations are degrees about z as in Transform. Add it with
// rt.AddService(std::make_unique<PhysicsWorld>()), or let PhysicsWorld::Of add it on first use.
//
// Each fixed step, after every FixedUpdate: colliders whose fields, layer or transform changed are
// brought up to date, bodies whose transform was set by hand are teleported there, the world steps,
// moving bodies write their pose back to their transforms, and only then are the contacts of the
// step delivered (never from inside Box2D). Three parts do the work: PhysicsBodies (colliders and
// bodies, before and after the step), PhysicsContacts (finding and delivering contacts) and
// PhysicsQueries (overlaps and rays, answered by the world: see its header); the world itself keeps
// the step's order, the layer matrix and the broad phase.
//
// Contacts. Two colliders are in contact when their shapes overlap after the step, by Box2D's own
// test (so within its 0.01 polygon skin, which keeps a body resting on a wall in contact). A pair with
// a trigger in it is a trigger contact, else a collision; the layer collision matrix filters both.
// Collisions need one of the two bodies to be dynamic (a kinematic body does not collide with walls).
// Trigger contacts work between any two colliders, static ones included: Box2D makes no contacts
// between two non-dynamic bodies, so for every trigger on a static collider or a kinematic or static
// body the world queries the broad phase itself after the step and tests the shapes the same way.
// Colliders of one rigid body never touch each other.
//
// Events of a step go out as all exits, then all enters, then all stays, each group ordered by the
// pair's collider ids (lower id first). A pair gets Enter in the step it begins, Stay in each later
// step (triggers only) and Exit in the step it ends; a trigger switched to solid (or back) is an exit
// of one kind and an enter of the other. Each event reaches both sides: every awake behaviour on the
// collider's object -- disabled ones too, as long as the object is active -- and, when the collider
// sits on a child of its rigid body's object, the behaviours there as well; each is given the other
// collider. A collider that is disabled, or whose object is deactivated or destroyed, delivers its
// exits at once from its OnDisable, while it still exists (its own side hears them only if its object
// is still active). While a scene is being unloaded no contact callbacks run: the pairs of the dying
// colliders are dropped silently.
#include <cstdint>
#include <memory>

#include "engine/RuntimeService.hpp"
#include "physics/Collider2D.hpp"
#include "physics/LayerMatrix.hpp"
#include "physics/PhysicsBodies.hpp"
#include "physics/PhysicsContacts.hpp"
#include "physics/PhysicsQueries.hpp"

class b2World;

namespace kep {

class Rigidbody2D;

class PhysicsWorld final : public RuntimeService, public PhysicsQueries {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The runtime's physics world, added on first use.
    static PhysicsWorld& Of(Runtime& runtime);

    int velocityIterations = 8;
    int positionIterations = 3;
    // Sweeps dynamic bodies against static ones so that fast movers cannot tunnel through walls.
    // Costs about as much as the rest of the step in a crowded level; at walking speeds against
    // walls a tile thick it can be turned off.
    bool continuousPhysics = true;

    // ---- broad phase ----
    // Box2D keeps every shape's box in one tree that it grows a box at a time and never rebuilds:
    // with bodies moving all the time the tree decays until a single query visits hundreds of
    // nodes. The world looks at the tree's shape every kBroadPhaseCheckSteps steps and rebuilds it
    // when it has decayed by a third since the last rebuild, or the shapes have grown or shrunk by
    // a quarter (worlds of fewer than kBroadPhaseMinProxies shapes are left alone).
    static constexpr int kBroadPhaseCheckSteps = 30;
    static constexpr int kBroadPhaseMinProxies = 256;
    // Rebuilds the tree now. Every box stays where it is, so no contact begins or ends and queries
    // answer the same; only the time they take changes.
    void RebuildBroadPhase();
    // Total perimeter of the tree's inner boxes over its root's: lower is better; 0 when empty.
    [[nodiscard]] float BroadPhaseQuality() const;
    // How many times the tree has been rebuilt, by the world or by RebuildBroadPhase.
    [[nodiscard]] int BroadPhaseRebuilds() const { return _broadPhaseRebuilds; }

    // ---- layer collision matrix (symmetric; everything collides by default) ----
    // Out-of-range layers are logged and ignored; they always collide.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    [[nodiscard]] bool GetLayerCollision(int layerA, int layerB) const {
        return _layers.Collides(layerA, layerB);
    }

    // Pushes transforms set by hand since the last step into the bodies, for queries.
    void SyncTransforms() { _bodies.Sync(0.0f, false); }

    // ---- counts, for tests and tools ----
    [[nodiscard]] std::size_t ColliderCount() const { return _bodies.Colliders().size(); }
    [[nodiscard]] std::size_t RigidbodyCount() const { return _bodies.RigidbodyCount(); }
    [[nodiscard]] std::size_t ContactCount() const { return _contacts.Count(); }
    [[nodiscard]] bool IsInContact(const Collider2D& a, const Collider2D& b) const {
        return _contacts.IsInContact(a, b);
    }

    void OnFrameStart(Runtime& runtime) override;
    void OnFixedStep(Runtime& runtime, float fixedDeltaTime) override;
    void OnSceneUnloading(Runtime& runtime, Scene& scene) override;

  private:
    friend class Collider2D;
    friend class Rigidbody2D;
    class Filter;

    // What colliders and bodies call as they are enabled, refreshed and disabled.
    void AddCollider(Collider2D& c);
    // Its exits go out at once when `deliverExits`, else its pairs end without a call.
    void RemoveCollider(Collider2D& c, bool deliverExits);
    void AttachCollider(Collider2D& c) { _bodies.AttachCollider(c); }
    void AddRigidbody(Rigidbody2D& rb);
    void RemoveRigidbody(Rigidbody2D& rb) { _bodies.RemoveRigidbody(rb); }
    void ApplyBodySettings(Rigidbody2D& rb) { _bodies.ApplyBodySettings(rb); }

    detail::PhysicsBodies& QueriedBodies() override { return _bodies; }
    void CheckBroadPhase();

    detail::LayerMatrix _layers;
    std::unique_ptr<b2World> _world;
    std::unique_ptr<Filter> _filter;
    detail::PhysicsBodies _bodies;
    detail::PhysicsContacts _contacts;
    int _broadPhaseCheckIn = kBroadPhaseCheckSteps;
    float _rebuiltQuality = 0.0f;
    std::int32_t _rebuiltProxies = 0;
    int _broadPhaseRebuilds = 0;
    bool _listeningForLoads = false;
};

}  // namespace kep
