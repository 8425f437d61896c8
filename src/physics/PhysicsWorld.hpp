#pragma once
// The 2D physics of one runtime, on Box2D. Top-down: bodies move in the x-y plane, there is no
// gravity, rotations are degrees about z as in Transform. Add it with
// rt.AddService(std::make_unique<PhysicsWorld>()), or let PhysicsWorld::Of add it on first use.
//
// Each fixed step, after every FixedUpdate: colliders whose fields, layer or transform changed are
// brought up to date, bodies whose transform was set by hand are teleported there, the world steps,
// moving bodies write their pose back to their transforms, and only then are the contacts of the
// step delivered (never from inside Box2D).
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
//
// Queries (overlaps, rays) see the bodies as of the last fixed step plus colliders enabled or
// refreshed since; call SyncTransforms() first, or set autoSyncTransforms, to see transforms set by
// hand since then. They take a layer mask and whether triggers count (they do by default). Overlaps
// are exact shape tests without Box2D's skin (touching counts), in collider id order. A ray ignores
// colliders that contain its origin; a ray of infinite length is cut at kMaxRayDistance.
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/Layers.hpp"
#include "engine/Object.hpp"
#include "engine/RuntimeService.hpp"
#include "engine/Vec.hpp"
#include "physics/Collider2D.hpp"

class b2World;
class b2Body;
class b2Fixture;

namespace kep {

class Rigidbody2D;

enum class QueryTriggers { Include, Ignore };

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;         // of the surface hit, unit length
    float distance = 0;  // from the origin
    float fraction = 0;  // of the ray's length
};

class PhysicsWorld final : public RuntimeService {
  public:
    static constexpr float kMaxRayDistance = 10000.0f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The runtime's physics world, added on first use.
    static PhysicsWorld& Of(Runtime& runtime);

    bool autoSyncTransforms = false;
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
    [[nodiscard]] bool GetLayerCollision(int layerA, int layerB) const;

    // ---- queries; results in collider id order unless said otherwise ----
    [[nodiscard]] std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius,
                                                            LayerMask mask = LayerMask::Everything(),
                                                            QueryTriggers triggers = QueryTriggers::Include);
    // `size` is the full width and height; the box is turned by `angleDegrees` about its centre.
    [[nodiscard]] std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees,
                                                         LayerMask mask = LayerMask::Everything(),
                                                         QueryTriggers triggers = QueryTriggers::Include);
    [[nodiscard]] std::vector<Collider2D*> OverlapPointAll(Vec2 point,
                                                           LayerMask mask = LayerMask::Everything(),
                                                           QueryTriggers triggers = QueryTriggers::Include);
    // The same into a caller's vector (cleared first), for per-frame use without allocating.
    void OverlapCircleAll(Vec2 center, float radius, LayerMask mask, std::vector<Collider2D*>& out,
                          QueryTriggers triggers = QueryTriggers::Include);
    void OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, LayerMask mask,
                       std::vector<Collider2D*>& out, QueryTriggers triggers = QueryTriggers::Include);
    void OverlapPointAll(Vec2 point, LayerMask mask, std::vector<Collider2D*>& out,
                         QueryTriggers triggers = QueryTriggers::Include);
    // The lowest-id collider found, or null.
    [[nodiscard]] Collider2D* OverlapCircle(Vec2 center, float radius,
                                            LayerMask mask = LayerMask::Everything(),
                                            QueryTriggers triggers = QueryTriggers::Include);
    [[nodiscard]] Collider2D* OverlapBox(Vec2 center, Vec2 size, float angleDegrees,
                                         LayerMask mask = LayerMask::Everything(),
                                         QueryTriggers triggers = QueryTriggers::Include);
    [[nodiscard]] Collider2D* OverlapPoint(Vec2 point, LayerMask mask = LayerMask::Everything(),
                                           QueryTriggers triggers = QueryTriggers::Include);

    // The closest hit (ties to the lower id). `direction` need not be unit length; a zero direction
    // or a distance that is not positive hits nothing.
    [[nodiscard]] std::optional<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction,
                                                      float distance = std::numeric_limits<float>::infinity(),
                                                      LayerMask mask = LayerMask::Everything(),
                                                      QueryTriggers triggers = QueryTriggers::Include);
    // Every hit, nearest first (ties by id).
    [[nodiscard]] std::vector<RaycastHit2D> RaycastAll(
        Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity(),
        LayerMask mask = LayerMask::Everything(), QueryTriggers triggers = QueryTriggers::Include);

    // Pushes transforms set by hand since the last step into the bodies, for queries.
    void SyncTransforms();

    // ---- counts, for tests and tools ----
    [[nodiscard]] std::size_t ColliderCount() const { return _colliders.size(); }
    [[nodiscard]] std::size_t RigidbodyCount() const { return _rigidbodies.size(); }
    [[nodiscard]] std::size_t ContactCount() const { return _pairs.size(); }
    [[nodiscard]] bool IsInContact(const Collider2D& a, const Collider2D& b) const;

    void OnFrameStart(Runtime& runtime) override;
    void OnFixedStep(Runtime& runtime, float fixedDeltaTime) override;
    void OnSceneUnloading(Runtime& runtime, Scene& scene) override;

  private:
    friend class Collider2D;
    friend class Rigidbody2D;
    class Filter;
    struct QueryShape;

    struct PairKey {
        std::uint64_t lo;
        std::uint64_t hi;
        friend bool operator==(const PairKey&, const PairKey&) = default;
        friend bool operator<(const PairKey& a, const PairKey& b) {
            return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi;
        }
    };
    struct PairKeyHash {
        std::size_t operator()(const PairKey& k) const {
            return std::hash<std::uint64_t>()(k.lo * 0x9E3779B97F4A7C15ULL ^ k.hi);
        }
    };
    struct Pair {
        Collider2D* lo = nullptr;
        Collider2D* hi = nullptr;
        bool trigger = false;
        bool announced = false;  // its Enter went out
        std::uint32_t stamp = 0;
    };
    enum class EventKind { Exit, Enter, Stay };
    struct Event {
        EventKind kind;
        bool trigger;
        PairKey key;
        Ref<Collider2D> lo;
        Ref<Collider2D> hi;
    };
    using Callback = void (Behaviour::*)(Collider2D&);

    // Colliders and bodies.
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c, bool deliverExits);
    void AttachCollider(Collider2D& c);
    void SetAttachment(Collider2D& c, Rigidbody2D* rb);
    void BuildFixture(Collider2D& c);
    void DestroyFixture(Collider2D& c);
    void ListTrigger(Collider2D& c, bool listed);
    void SyncCollider(Collider2D& c);
    void FlushPendingAttach();
    [[nodiscard]] b2Body* BodyFor(const Collider2D& c);
    [[nodiscard]] static Rigidbody2D* FindBodyOwner(const Collider2D& c);
    [[nodiscard]] static Collider2D::Placement ComputePlacement(const Collider2D& c);
    void AddRigidbody(Rigidbody2D& rb);
    void RemoveRigidbody(Rigidbody2D& rb);
    void ApplyBodySettings(Rigidbody2D& rb);
    void UpdateMass(Rigidbody2D& rb);
    void SyncRigidbody(Rigidbody2D& rb, float dt, bool stepping);
    void WriteBack(Rigidbody2D& rb);
    void Sync(float dt, bool stepping);
    static void PrefetchBody(const Rigidbody2D& rb);
    void PrepareQuery();

    // Contacts.
    void CollectContacts();
    void Touch(Collider2D& a, Collider2D& b, bool trigger);
    void DeliverEvents();
    void EndContactsOf(Collider2D& c, Rigidbody2D* formerBody);
    void DeliverPair(Collider2D& lo, Collider2D& hi, Callback callback, const PairKey* mustStay);
    void DeliverToSide(Collider2D& self, Rigidbody2D* selfBody, Collider2D& other, Callback callback,
                       const PairKey* mustStay);
    void DeliverToObject(SceneObject& object, const Ref<Collider2D>& other, Callback callback,
                         const PairKey* mustStay);
    [[nodiscard]] bool PairIsCurrent(const PairKey& key) const;

    // Queries.
    // When the enabled colliders on the mask's layers are few, adds their fixtures to `out` and
    // returns true; otherwise returns false and leaves `out` alone.
    bool FewOnLayers(LayerMask mask, std::vector<b2Fixture*>& out);
    void Overlap(const QueryShape& shape, LayerMask mask, QueryTriggers triggers,
                 std::vector<Collider2D*>& out);
    void Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask, QueryTriggers triggers,
                 bool all, std::vector<RaycastHit2D>& out);

    void CheckBroadPhase();

    std::unique_ptr<b2World> _world;
    int _broadPhaseCheckIn = kBroadPhaseCheckSteps;
    float _rebuiltQuality = 0.0f;
    std::int32_t _rebuiltProxies = 0;
    int _broadPhaseRebuilds = 0;
    std::unique_ptr<Filter> _filter;
    // Colliders without a rigid body are fixtures of shared static bodies, shaped in world space:
    // Box2D walks every body each step, so thousands of walls must not be thousands of bodies; and it
    // walks a body's fixtures and contacts to remove one, so no body holds more than a few dozen.
    struct GroundShard {
        b2Body* body = nullptr;
        int fixtures = 0;
    };
    std::deque<GroundShard> _ground;
    std::vector<GroundShard*> _groundWithRoom;
    std::array<std::uint32_t, Layers::kCount> _layerMatrix;
    std::vector<Collider2D*> _colliders;           // enabled
    std::vector<Rigidbody2D*> _rigidbodies;        // enabled
    std::vector<Collider2D*> _pending;             // enabled colliders waiting for a body
    std::vector<Collider2D*> _triggers;            // colliders whose fixture is a trigger
    std::vector<Collider2D*> _nonDynamicTriggers;  // those not on a dynamic body, rebuilt when stale
    bool _nonDynamicTriggersStale = true;
    std::unordered_map<PairKey, Pair, PairKeyHash> _pairs;
    std::vector<Event> _events;
    std::vector<b2Fixture*> _scratch;
    // Enabled colliders by their object's layer, for overlaps whose mask takes in only a few:
    // testing those few directly beats walking the broad phase. Rebuilt when colliders come or go
    // or any object changes layer.
    static constexpr std::size_t kFewColliders = 16;
    std::array<std::vector<Collider2D*>, Layers::kCount> _byLayer;
    bool _layerIndexStale = true;
    std::uint32_t _layerIndexChanges = 0;
    std::vector<Collider2D*> _queryResult;
    std::vector<RaycastHit2D> _rayResult;
    std::uint32_t _stamp = 0;
    bool _unloading = false;  // a scene is being torn down: contacts end silently
    bool _listeningForLoads = false;
};

}  // namespace kep
