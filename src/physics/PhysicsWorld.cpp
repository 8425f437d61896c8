#include "physics/PhysicsWorld.hpp"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "physics/Box2DMath.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep {

using detail::FromB2;
using detail::kDegToRad;
using detail::kRadToDeg;
using detail::ToB2;

namespace {

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFU;
// Box2D needs some area; anything thinner than this is widened to it.
constexpr float kMinHalfExtent = 0.5f * b2_linearSlop;
constexpr int kGroundShardSize = 32;

// GetUserData has no const overload in this Box2D.
Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < Layers::kCount;
}

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Bitwise, so that a NaN scale reads as unchanged rather than as changed on every step.
bool SameBits(Vec3 a, Vec3 b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

// The transforms from a collider's object up to (not including) its body's, each with its own
// version; false when the body's object is no longer above the collider.
bool LocalChainKey(const Transform& from, const Transform* body, std::uint64_t& key) {
    constexpr std::uint64_t kPrime = 0x100000001B3ULL;
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (const Transform* t = &from; t; t = t->Parent()) {
        if (t == body) {
            key = h;
            return true;
        }
        h = (h ^ reinterpret_cast<std::uintptr_t>(t)) * kPrime;
        h = (h ^ t->LocalVersion()) * kPrime;
    }
    return false;
}

// Exact overlap of a query shape with a fixture. The fixture's polygon skin is left out so that a
// query reports what the shapes cover, not Box2D's contact margin; touching counts.
bool ShapeTouches(const b2DistanceProxy& query, const b2Transform& queryXf, const b2Fixture* f) {
    b2DistanceInput in;
    in.proxyA = query;
    in.proxyB.Set(f->GetShape(), 0);
    if (f->GetType() == b2Shape::e_polygon) in.proxyB.m_radius = 0.0f;
    in.transformA = queryXf;
    in.transformB = f->GetBody()->GetTransform();
    in.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance < 10.0f * b2_epsilon;
}

// Asks for every cache line of an object; a hint only.
void PrefetchObject(const void* object, std::size_t size) {
    const char* p = static_cast<const char*>(object);
    for (std::size_t at = 0; at < size; at += 64) __builtin_prefetch(p + at);
}

// Gathers every fixture a broad-phase query reports.
struct FixtureCollector final : b2QueryCallback {
    explicit FixtureCollector(std::vector<b2Fixture*>& into) : found(into) {}
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
    std::vector<b2Fixture*>& found;
};

// The contact mask bit of a Behaviour callback.
std::uint8_t ContactBit(void (Behaviour::*callback)(Collider2D&)) {
    if (callback == &Behaviour::OnTriggerEnter2D) return 1U << Behaviour::kTriggerEnter;
    if (callback == &Behaviour::OnTriggerStay2D) return 1U << Behaviour::kTriggerStay;
    if (callback == &Behaviour::OnTriggerExit2D) return 1U << Behaviour::kTriggerExit;
    if (callback == &Behaviour::OnCollisionEnter2D) return 1U << Behaviour::kCollisionEnter;
    if (callback == &Behaviour::OnCollisionExit2D) return 1U << Behaviour::kCollisionExit;
    return Behaviour::kAllContactHooks;
}

}  // namespace

class PhysicsWorld::Filter final : public b2ContactFilter {
  public:
    explicit Filter(const PhysicsWorld& world) : _world(world) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return _world.GetLayerCollision(ColliderOf(a)->_appliedLayer, ColliderOf(b)->_appliedLayer);
    }

  private:
    const PhysicsWorld& _world;
};

struct PhysicsWorld::QueryShape {
    b2Vec2 vertices[4];
    int count = 1;
    float radius = 0.0f;
    b2Transform xf;
    b2AABB aabb;
};

PhysicsWorld::PhysicsWorld()
    : _world(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))), _filter(std::make_unique<Filter>(*this)) {
    _layerMatrix.fill(kAllLayers);
    _world->SetContactFilter(_filter.get());
}

PhysicsWorld::~PhysicsWorld() {
    // Normally every collider and body is gone by now (scenes die before services); let go of any
    // left so they do not reach into a dead world.
    for (Collider2D* c : _colliders) {
        c->_fixture = nullptr;
        c->_triggerIndex = -1;
        c->_rigidbody = nullptr;
        c->_bodyTransform = nullptr;
        c->_world = nullptr;
        c->_listIndex = -1;
        c->_pendingAttach = false;
    }
    for (Rigidbody2D* rb : _rigidbodies) {
        rb->_body = nullptr;
        rb->_world = nullptr;
        rb->_listIndex = -1;
        rb->_colliders.clear();
    }
    _world.reset();
}

PhysicsWorld& PhysicsWorld::Of(Runtime& runtime) {
    if (auto* world = runtime.GetService<PhysicsWorld>()) return *world;
    return runtime.AddService(std::make_unique<PhysicsWorld>());
}

// ---- layer matrix ----------------------------------------------------------------------------

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::Error("SetLayerCollision: layers must be 0 to 31, got " + std::to_string(layerA) + " and " +
                   std::to_string(layerB));
        return;
    }
    if (GetLayerCollision(layerA, layerB) == collide) return;
    const auto a = static_cast<std::size_t>(layerA), b = static_cast<std::size_t>(layerB);
    if (collide) {
        _layerMatrix[a] |= 1U << layerB;
        _layerMatrix[b] |= 1U << layerA;
    } else {
        _layerMatrix[a] &= ~(1U << layerB);
        _layerMatrix[b] &= ~(1U << layerA);
    }
    for (Collider2D* c : _colliders)
        if (c->_fixture && (c->_appliedLayer == layerA || c->_appliedLayer == layerB))
            c->_fixture->Refilter();
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return true;
    return ((_layerMatrix[static_cast<std::size_t>(layerA)] >> layerB) & 1U) != 0;
}

// ---- colliders -------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider2D& c) {
    c._world = this;
    c._listIndex = static_cast<std::int32_t>(_colliders.size());
    _colliders.push_back(&c);
    _layerIndexStale = true;
    AttachCollider(c);
}

void PhysicsWorld::RemoveCollider(Collider2D& c, bool deliverExits) {
    Rigidbody2D* body = c._rigidbody;
    DestroyFixture(c);
    SetAttachment(c, nullptr);
    if (body && body->_body) UpdateMass(*body);
    if (c._pendingAttach) {
        c._pendingAttach = false;
        _pending.erase(std::remove(_pending.begin(), _pending.end(), &c), _pending.end());
    }
    const auto index = static_cast<std::size_t>(c._listIndex);
    _colliders[index] = _colliders.back();
    _colliders[index]->_listIndex = static_cast<std::int32_t>(index);
    _colliders.pop_back();
    c._listIndex = -1;
    _layerIndexStale = true;

    if (deliverExits) {
        EndContactsOf(c, body);
    } else {
        const bool wasUnloading = _unloading;
        _unloading = true;
        EndContactsOf(c, nullptr);
        _unloading = wasUnloading;
    }
}

Rigidbody2D* PhysicsWorld::FindBodyOwner(const Collider2D& c) {
    for (const SceneObject* o = &c.GetObject(); o; o = o->Parent()) {
        for (const auto& component : o->Components()) {
            auto* rb = dynamic_cast<Rigidbody2D*>(component.get());
            if (rb && rb->_body && rb->IsActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

b2Body* PhysicsWorld::BodyFor(const Collider2D& c) {
    if (c._rigidbody) return c._rigidbody->_body;
    if (_groundWithRoom.empty()) {
        b2BodyDef def;
        def.type = b2_staticBody;
        GroundShard& shard = _ground.emplace_back();
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&shard);
        shard.body = _world->CreateBody(&def);
        _groundWithRoom.push_back(&shard);
    }
    GroundShard* shard = _groundWithRoom.back();
    if (++shard->fixtures == kGroundShardSize) _groundWithRoom.pop_back();
    return shard->body;
}

void PhysicsWorld::SetAttachment(Collider2D& c, Rigidbody2D* rb) {
    if (c._rigidbody == rb) return;
    if (Rigidbody2D* old = c._rigidbody) {
        auto& list = old->_colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    }
    c._rigidbody = rb;
    c._bodyTransform = rb ? &rb->GetTransform() : nullptr;
    if (rb) rb->_colliders.push_back(&c);
}

void PhysicsWorld::AttachCollider(Collider2D& c) {
    c._pendingAttach = false;
    Rigidbody2D* previous = c._rigidbody;
    Rigidbody2D* rb = FindBodyOwner(c);
    DestroyFixture(c);
    SetAttachment(c, rb);
    BuildFixture(c);
    if (previous && previous != rb && previous->_body) UpdateMass(*previous);
    if (rb) UpdateMass(*rb);
}

Collider2D::Placement PhysicsWorld::ComputePlacement(const Collider2D& c) {
    const Transform& ct = c.GetTransform();
    const Vec3 ws = ct.LossyScale();
    const Vec2 scale{std::abs(ws.x), std::abs(ws.y)};
    if (!c._rigidbody)
        return {ct.TransformPoint(c.offset).xy(), ct.Rotation() * kDegToRad, scale};  // world space

    const SceneObject* bodyObject = &c._rigidbody->GetObject();
    // Walk the local transforms up to the body's object rather than going through world space, so
    // the result does not wobble with the body's own pose.
    Vec2 p = c.offset;
    float degrees = 0.0f;
    const SceneObject* o = &c.GetObject();
    for (; o && o != bodyObject; o = o->Parent()) {
        const Transform& t = o->GetTransform();
        const Vec3 s = t.LocalScale();
        p = detail::RotateDegrees({p.x * s.x, p.y * s.y}, t.LocalRotation()) + t.LocalPosition().xy();
        degrees += t.LocalRotation();
    }
    const Transform& bt = bodyObject->GetTransform();
    if (o) {
        const Vec3 s = bt.LossyScale();
        p = {p.x * s.x, p.y * s.y};
    } else {
        // Re-parented away from its body since it attached: place it through world space until the
        // next Refresh() finds its new body.
        const Vec2 world = ct.TransformPoint(c.offset).xy();
        p = detail::RotateDegrees(world - bt.Position().xy(), -bt.Rotation());
        degrees = ct.Rotation() - bt.Rotation();
    }
    return {p, degrees * kDegToRad, scale};
}

void PhysicsWorld::ListTrigger(Collider2D& c, bool listed) {
    if (listed == (c._triggerIndex >= 0)) return;
    _nonDynamicTriggersStale = true;
    if (listed) {
        c._triggerIndex = static_cast<std::int32_t>(_triggers.size());
        _triggers.push_back(&c);
        return;
    }
    const auto index = static_cast<std::size_t>(c._triggerIndex);
    _triggers[index] = _triggers.back();
    _triggers[index]->_triggerIndex = static_cast<std::int32_t>(index);
    _triggers.pop_back();
    c._triggerIndex = -1;
}

void PhysicsWorld::DestroyFixture(Collider2D& c) {
    ListTrigger(c, false);
    if (!c._fixture) return;
    b2Body* body = c._fixture->GetBody();
    body->DestroyFixture(c._fixture);
    c._fixture = nullptr;
    if (auto* shard = reinterpret_cast<GroundShard*>(body->GetUserData().pointer))
        if (shard->fixtures-- == kGroundShardSize) _groundWithRoom.push_back(shard);
}

void PhysicsWorld::BuildFixture(Collider2D& c) {
    DestroyFixture(c);
    c._appliedShape = c.Shape();
    c._appliedOffset = c.offset;
    c._appliedTrigger = c.isTrigger;
    c._appliedLayer = c.GetObject().Layer();
    c._appliedPlacement = ComputePlacement(c);
    c._syncedVersion = c.GetTransform().Version();
    if (c._rigidbody) {
        c._syncedBodyScale = c._bodyTransform->LossyScale();
        if (!LocalChainKey(c.GetTransform(), c._bodyTransform, c._syncedLocalKey)) c._syncedLocalKey = 0;
        if (!c._rigidbody->_body) return;
    }

    const ColliderShape2D& shape = c._appliedShape;
    const Collider2D::Placement& place = c._appliedPlacement;
    b2PolygonShape polygon;
    b2CircleShape circle;
    b2Shape* made = nullptr;
    bool usable = Finite(place.center) && std::isfinite(place.angle);
    if (shape.kind == ColliderShape2D::Kind::Box) {
        const float hx = shape.size.x * place.scale.x * 0.5f, hy = shape.size.y * place.scale.y * 0.5f;
        usable = usable && hx > 0.0f && hy > 0.0f && std::isfinite(hx) && std::isfinite(hy);
        if (usable) {
            polygon.SetAsBox(std::max(hx, kMinHalfExtent), std::max(hy, kMinHalfExtent), ToB2(place.center),
                             place.angle);
            made = &polygon;
        }
    } else {
        const float r = shape.radius * std::max(place.scale.x, place.scale.y);
        usable = usable && r > 0.0f && std::isfinite(r);
        if (usable) {
            circle.m_radius = std::max(r, kMinHalfExtent);
            circle.m_p = ToB2(place.center);
            made = &circle;
        }
    }
    if (!made) {
        if (!c._warnedBadShape) {
            Log::Warning("Collider on '" + c.GetObject().Path() +
                         "' has no usable shape (size or radius not positive); it takes no part in physics");
            c._warnedBadShape = true;
        }
        return;
    }
    c._warnedBadShape = false;

    b2FixtureDef def;
    def.shape = made;
    def.isSensor = c.isTrigger;
    def.density = c.isTrigger ? 0.0f : 1.0f;  // triggers add no mass
    def.friction = 0.0f;                      // top-down: sliding along walls must not stick
    def.restitution = 0.0f;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c._fixture = BodyFor(c)->CreateFixture(&def);
    ListTrigger(c, c.isTrigger);
}

void PhysicsWorld::SyncCollider(Collider2D& c) {
    if (c._pendingAttach) return;
    const int layer = c.GetObject().Layer();
    if (layer != c._appliedLayer) {
        c._appliedLayer = layer;
        if (c._fixture) c._fixture->Refilter();
    }
    const bool fieldsChanged =
        c.Shape() != c._appliedShape || c.offset != c._appliedOffset || c.isTrigger != c._appliedTrigger;
    if (!fieldsChanged && c._rigidbody) {
        // Its body moving (every step, for a walking character) cannot move it on the body: look
        // only at the transforms in between and the body's scale.
        std::uint64_t key = 0;
        if (LocalChainKey(c.GetTransform(), c._bodyTransform, key)) {
            const Vec3 bodyScale = c._bodyTransform->LossyScale();
            if (key == c._syncedLocalKey && SameBits(bodyScale, c._syncedBodyScale)) return;
            c._syncedLocalKey = key;
            c._syncedBodyScale = bodyScale;
            if (!(ComputePlacement(c) == c._appliedPlacement)) {
                BuildFixture(c);
                UpdateMass(*c._rigidbody);
            }
            return;
        }
    }
    const std::uint32_t version = c.GetTransform().Version();
    if (!fieldsChanged && version == c._syncedVersion) return;
    c._syncedVersion = version;
    // A static collider moved by hand is rebuilt where it now stands.
    if (fieldsChanged || !(ComputePlacement(c) == c._appliedPlacement)) {
        BuildFixture(c);
        if (c._rigidbody) UpdateMass(*c._rigidbody);
    }
}

void PhysicsWorld::FlushPendingAttach() {
    if (_pending.empty()) return;
    std::vector<Collider2D*> pending;
    pending.swap(_pending);
    for (Collider2D* c : pending)
        if (c->_pendingAttach) AttachCollider(*c);
}

// ---- rigid bodies ----------------------------------------------------------------------------

void PhysicsWorld::AddRigidbody(Rigidbody2D& rb) {
    rb._world = this;
    rb._listIndex = static_cast<std::int32_t>(_rigidbodies.size());
    _rigidbodies.push_back(&rb);

    const Transform& t = rb.GetTransform();
    b2BodyDef def;
    def.type = ToB2(rb.bodyType);
    def.position = ToB2(t.Position().xy());
    def.angle = t.Rotation() * kDegToRad;
    def.fixedRotation = rb.fixedRotation;
    def.linearDamping = std::max(0.0f, rb.linearDrag);
    def.linearVelocity = ToB2(rb._velocity);
    rb._body = _world->CreateBody(&def);
    rb._appliedType = rb.bodyType;
    rb._appliedFixedRotation = rb.fixedRotation;
    rb._appliedDrag = rb.linearDrag;
    rb._syncedVersion = t.Version();
    rb._restoreAfterStep = false;

    // Take over the enabled colliders on this object and below that now belong to it.
    for (Collider2D* c : rb.GetObject().GetComponentsInChildren<Collider2D>())
        if (c->_world == this && c->_listIndex >= 0 && c->_rigidbody != &rb && FindBodyOwner(*c) == &rb)
            AttachCollider(*c);
    UpdateMass(rb);
}

void PhysicsWorld::RemoveRigidbody(Rigidbody2D& rb) {
    if (rb._body) {
        rb._velocity = FromB2(rb._body->GetLinearVelocity());
        if (rb._restoreAfterStep) rb._velocity = rb._restoreVelocity;
        // Its colliders find another body before the next step or query; their contacts stay
        // open meanwhile, so a collider that keeps overlapping does not see an exit and an enter.
        for (Collider2D* c : rb._colliders) {
            c->_fixture = nullptr;  // destroyed with the body below
            ListTrigger(*c, false);
            c->_rigidbody = nullptr;
            c->_bodyTransform = nullptr;
            if (!c->_pendingAttach) {
                c->_pendingAttach = true;
                _pending.push_back(c);
            }
        }
        rb._colliders.clear();
        _world->DestroyBody(rb._body);
        rb._body = nullptr;
    }
    rb._restoreAfterStep = false;
    const auto index = static_cast<std::size_t>(rb._listIndex);
    _rigidbodies[index] = _rigidbodies.back();
    _rigidbodies[index]->_listIndex = static_cast<std::int32_t>(index);
    _rigidbodies.pop_back();
    rb._listIndex = -1;
}

void PhysicsWorld::UpdateMass(Rigidbody2D& rb) {
    rb._appliedMass = rb.mass;
    b2Body* body = rb._body;
    if (!body || body->GetType() != b2_dynamicBody) return;  // Box2D gives the others no mass
    float mass = rb.mass;
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        if (!rb._warnedMass) {
            Log::Warning("Rigidbody2D on '" + rb.GetObject().Path() +
                         "' has a mass that is not positive; using 1");
            rb._warnedMass = true;
        }
        mass = 1.0f;
    }
    body->ResetMassData();
    b2MassData data;
    body->GetMassData(&data);
    bool solid = false;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        solid = solid || f->GetDensity() > 0.0f;
    if (solid && data.mass > 0.0f) {
        data.I *= mass / data.mass;
        data.mass = mass;
    } else {
        // Only triggers, or no shape yet: a point mass with the inertia of a unit disc.
        data.mass = mass;
        data.center.SetZero();
        data.I = 0.5f * mass;
    }
    body->SetMassData(&data);
}

void PhysicsWorld::ApplyBodySettings(Rigidbody2D& rb) {
    b2Body* body = rb._body;
    if (!body) return;
    if (rb.bodyType != rb._appliedType) {
        rb._appliedType = rb.bodyType;
        body->SetType(ToB2(rb.bodyType));
        _nonDynamicTriggersStale = true;
        body->SetAwake(true);
        UpdateMass(rb);
    }
    if (rb.fixedRotation != rb._appliedFixedRotation) {
        rb._appliedFixedRotation = rb.fixedRotation;
        body->SetFixedRotation(rb.fixedRotation);
        UpdateMass(rb);
    }
    if (rb.linearDrag != rb._appliedDrag) {
        rb._appliedDrag = rb.linearDrag;
        if (!rb._restoreAfterStep) body->SetLinearDamping(std::max(0.0f, rb.linearDrag));
    }
    if (rb.mass != rb._appliedMass) UpdateMass(rb);
}

void PhysicsWorld::SyncRigidbody(Rigidbody2D& rb, float dt, bool stepping) {
    b2Body* body = rb._body;
    if (!body) return;
    ApplyBodySettings(rb);
    Transform& t = rb.GetTransform();
    const std::uint32_t version = t.Version();
    if (version != rb._syncedVersion) {
        rb._syncedVersion = version;
        const b2Vec2 position = ToB2(t.Position().xy());
        const float angle = t.Rotation() * kDegToRad;
        if (!(position == body->GetPosition()) || angle != body->GetAngle()) {
            body->SetTransform(position, angle);
            body->SetAwake(true);
        }
    }
    if (!stepping || !rb._moveTarget) return;
    const Vec2 target = *rb._moveTarget;
    rb._moveTarget.reset();
    if (!Finite(target)) return;
    const bool tooFar =
        SqrLength(target - FromB2(body->GetPosition())) > b2_maxTranslation * b2_maxTranslation;
    if (body->GetType() == b2_staticBody || (tooFar && body->GetType() == b2_kinematicBody)) {
        // Box2D caps a step's travel; a kinematic body going further is simply placed there.
        body->SetTransform(ToB2(target), body->GetAngle());
        body->SetAwake(true);
        t.SetPosition({target, t.Position().z});
        rb._syncedVersion = t.Version();
        return;
    }
    // One step at the velocity that lands on the target, undamped; the old velocity comes back after.
    rb._restoreVelocity = FromB2(body->GetLinearVelocity());
    rb._restoreAfterStep = true;
    body->SetLinearDamping(0.0f);
    body->SetLinearVelocity(ToB2((target - FromB2(body->GetPosition())) * (1.0f / dt)));
    body->SetAwake(true);
}

void PhysicsWorld::WriteBack(Rigidbody2D& rb) {
    b2Body* body = rb._body;
    if (!body) return;
    if (rb._restoreAfterStep) {
        rb._restoreAfterStep = false;
        body->SetLinearVelocity(ToB2(rb._restoreVelocity));
        body->SetLinearDamping(std::max(0.0f, rb._appliedDrag));
    }
    if (body->GetType() == b2_staticBody) return;
    Transform& t = rb.GetTransform();
    const Vec3 current = t.Position();
    const b2Vec2 p = body->GetPosition();
    bool moved = false;
    if (current.x != p.x || current.y != p.y) {
        t.SetPosition({p.x, p.y, current.z});
        moved = true;
    }
    if (!rb.fixedRotation) {
        const float degrees = body->GetAngle() * kRadToDeg;
        if (degrees != t.Rotation()) {
            t.SetRotation(degrees);
            moved = true;
        }
    }
    if (moved) rb._syncedVersion = t.Version();
}

// ---- stepping --------------------------------------------------------------------------------

void PhysicsWorld::Sync(float dt, bool stepping) {
    FlushPendingAttach();
    // Thousands of colliders and bodies scattered over the heap, each checked every step: the checks
    // are cheap, the cache misses are not, so ask for the next ones while checking this one (about
    // halves the time of this loop with 500 characters).
    constexpr std::size_t kAhead = 16;
    constexpr std::size_t kColliderSize = std::max(sizeof(BoxCollider2D), sizeof(CircleCollider2D));
    for (std::size_t i = 0; i < _colliders.size(); ++i) {
        if (i + kAhead < _colliders.size()) PrefetchObject(_colliders[i + kAhead], kColliderSize);
        if (i + kAhead / 2 < _colliders.size()) {
            // Then what its check reads: its object's layer and the transforms up to its body.
            const Collider2D& next = *_colliders[i + kAhead / 2];
            PrefetchObject(&next.GetObject(), 128);
            PrefetchObject(&next.GetTransform(), sizeof(Transform));
            if (next._bodyTransform) PrefetchObject(next._bodyTransform, sizeof(Transform));
        }
        SyncCollider(*_colliders[i]);
    }
    for (std::size_t i = 0; i < _rigidbodies.size(); ++i) {
        if (i + kAhead < _rigidbodies.size()) PrefetchObject(_rigidbodies[i + kAhead], sizeof(Rigidbody2D));
        if (i + kAhead / 2 < _rigidbodies.size())
            PrefetchObject(&_rigidbodies[i + kAhead / 2]->GetTransform(), sizeof(Transform));
        SyncRigidbody(*_rigidbodies[i], dt, stepping);
    }
}

void PhysicsWorld::PrefetchBody(const Rigidbody2D& rb) {
    PrefetchObject(&rb.GetTransform(), sizeof(Transform));
    if (rb._body) __builtin_prefetch(rb._body);  // its type and position
}

void PhysicsWorld::SyncTransforms() {
    Sync(0.0f, false);
}

void PhysicsWorld::PrepareQuery() {
    if (autoSyncTransforms)
        SyncTransforms();
    else
        FlushPendingAttach();
}

void PhysicsWorld::OnFrameStart(Runtime&) {
    _unloading = false;
}

void PhysicsWorld::OnSceneUnloading(Runtime& runtime, Scene&) {
    _unloading = true;
    if (!_listeningForLoads) {
        _listeningForLoads = true;
        runtime.Scenes().AddSceneLoadedListener([this](Scene&) { _unloading = false; });
    }
}

void PhysicsWorld::OnFixedStep(Runtime&, float fixedDeltaTime) {
    if (!(fixedDeltaTime > 0.0f)) return;
    _unloading = false;
    Sync(fixedDeltaTime, true);
    _world->SetContinuousPhysics(continuousPhysics);
    _world->Step(fixedDeltaTime, velocityIterations, positionIterations);
    if (--_broadPhaseCheckIn <= 0) CheckBroadPhase();
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < _rigidbodies.size(); ++i) {
        if (i + kAhead < _rigidbodies.size()) PrefetchBody(*_rigidbodies[i + kAhead]);
        WriteBack(*_rigidbodies[i]);
    }
    CollectContacts();
    DeliverEvents();
}

// ---- broad phase -----------------------------------------------------------------------------

namespace {

// Spreads the low 16 bits of v over the even bits.
std::uint32_t SpreadBits(std::uint32_t v) {
    v &= 0xFFFFU;
    v = (v | (v << 8)) & 0x00FF00FFU;
    v = (v | (v << 4)) & 0x0F0F0F0FU;
    v = (v | (v << 2)) & 0x33333333U;
    v = (v | (v << 1)) & 0x55555555U;
    return v;
}

struct ProxyCollector {
    std::vector<std::int32_t>* ids;
    bool QueryCallback(std::int32_t id) {
        ids->push_back(id);
        return true;
    }
};

}  // namespace

float PhysicsWorld::BroadPhaseQuality() const {
    return _world->GetTreeQuality();
}

void PhysicsWorld::CheckBroadPhase() {
    _broadPhaseCheckIn = kBroadPhaseCheckSteps;
    const std::int32_t proxies = _world->GetProxyCount();
    if (proxies < kBroadPhaseMinProxies) return;
    const bool resized = proxies > _rebuiltProxies + _rebuiltProxies / 4 ||
                         proxies < _rebuiltProxies - _rebuiltProxies / 4;
    if (!resized && BroadPhaseQuality() <= _rebuiltQuality * (4.0f / 3.0f)) return;
    RebuildBroadPhase();
}

void PhysicsWorld::RebuildBroadPhase() {
    if (_world->IsLocked()) return;
    // The world only hands out its contact manager read-only; the broad phase's own operations are
    // what a step uses, so moving proxies through them keeps its bookkeeping whole.
    auto& broadPhase = const_cast<b2BroadPhase&>(_world->GetContactManager().m_broadPhase);
    std::vector<std::int32_t> ids;
    ids.reserve(static_cast<std::size_t>(std::max(0, broadPhase.GetProxyCount())));
    ProxyCollector collector{&ids};
    b2AABB everywhere;
    everywhere.lowerBound.Set(-b2_maxFloat, -b2_maxFloat);
    everywhere.upperBound.Set(b2_maxFloat, b2_maxFloat);
    broadPhase.Query(&collector, everywhere);
    if (ids.size() < 2) return;

    // Z order of the boxes' centres over the span they cover, so that neighbours go in together.
    b2Vec2 lo(b2_maxFloat, b2_maxFloat);
    b2Vec2 hi(-b2_maxFloat, -b2_maxFloat);
    for (const std::int32_t id : ids) {
        const b2Vec2 c = broadPhase.GetFatAABB(id).GetCenter();
        lo = b2Min(lo, c);
        hi = b2Max(hi, c);
    }
    const float scaleX = hi.x > lo.x ? 65535.0f / (hi.x - lo.x) : 0.0f;
    const float scaleY = hi.y > lo.y ? 65535.0f / (hi.y - lo.y) : 0.0f;
    struct Entry {
        std::uint32_t key;
        std::int32_t id;
        b2AABB box;
    };
    std::vector<Entry> entries;
    entries.reserve(ids.size());
    for (const std::int32_t id : ids) {
        const b2AABB& box = broadPhase.GetFatAABB(id);
        const b2Vec2 c = box.GetCenter();
        const auto qx = static_cast<std::uint32_t>(std::clamp((c.x - lo.x) * scaleX, 0.0f, 65535.0f));
        const auto qy = static_cast<std::uint32_t>(std::clamp((c.y - lo.y) * scaleY, 0.0f, 65535.0f));
        entries.push_back({SpreadBits(qx) | (SpreadBits(qy) << 1), id, box});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.id < b.id;
    });

    // Every proxy goes out to one box beyond the others, then back, in Z order, to the box it had:
    // the tree grows again from neighbours while the old one empties. A proxy's box is its shape's
    // widened by the broad phase's margin, so each goes back as its box less that margin.
    const float span = std::max(hi.x - lo.x, hi.y - lo.y) + 1000.0f;
    b2AABB away;
    away.lowerBound.Set(hi.x + span, hi.y + span);
    away.upperBound = away.lowerBound + b2Vec2(1.0f, 1.0f);
    for (const Entry& e : entries) broadPhase.MoveProxy(e.id, away, b2Vec2_zero);
    const b2Vec2 margin(b2_aabbExtension, b2_aabbExtension);
    for (const Entry& e : entries) {
        b2AABB box;
        box.lowerBound = e.box.lowerBound + margin;
        box.upperBound = e.box.upperBound - margin;
        broadPhase.MoveProxy(e.id, box, b2Vec2_zero);
    }
    _rebuiltQuality = BroadPhaseQuality();
    _rebuiltProxies = broadPhase.GetProxyCount();
    ++_broadPhaseRebuilds;
}

// ---- contacts --------------------------------------------------------------------------------

void PhysicsWorld::Touch(Collider2D& a, Collider2D& b, bool trigger) {
    Collider2D* lo = &a;
    Collider2D* hi = &b;
    if (lo->_id > hi->_id) std::swap(lo, hi);
    const PairKey key{lo->_id, hi->_id};
    auto [it, inserted] = _pairs.try_emplace(key);
    Pair& p = it->second;
    if (inserted) {
        p = Pair{lo, hi, trigger, false, _stamp};
        ++lo->_contactCount;
        ++hi->_contactCount;
        _events.push_back({EventKind::Enter, trigger, key, lo, hi});
        return;
    }
    if (p.stamp == _stamp) return;  // both non-dynamic triggers report the pair
    p.stamp = _stamp;
    if (p.trigger != trigger) {
        if (p.announced) _events.push_back({EventKind::Exit, p.trigger, key, lo, hi});
        p.trigger = trigger;
        p.announced = false;
    }
    if (!p.announced)
        _events.push_back({EventKind::Enter, trigger, key, lo, hi});
    else if (trigger)
        _events.push_back({EventKind::Stay, trigger, key, lo, hi});
}

void PhysicsWorld::CollectContacts() {
    ++_stamp;
    _events.clear();
    // Pairs with a dynamic body: Box2D keeps a contact for every pair whose boxes overlap. Its own
    // touching flag is computed before the solver moves the bodies, so test the shapes again here
    // to report where things are after the step.
    for (b2Contact* contact = _world->GetContactList(); contact; contact = contact->GetNext()) {
        const b2Fixture* fa = contact->GetFixtureA();
        const b2Fixture* fb = contact->GetFixtureB();
        // Shapes first: most contacts are boxes that overlap without the shapes touching, and this
        // way their colliders are never read.
        if (!b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, fa->GetBody()->GetTransform(),
                           fb->GetBody()->GetTransform()))
            continue;
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!GetLayerCollision(a->_appliedLayer, b->_appliedLayer)) continue;
        Touch(*a, *b, fa->IsSensor() || fb->IsSensor());
    }
    // Triggers on static and kinematic bodies against other non-dynamic bodies: Box2D never pairs those.
    FixtureCollector collect(_scratch);
    if (_nonDynamicTriggersStale) {
        // Most triggers ride on dynamic bodies (a character's senses); do not visit them every step.
        _nonDynamicTriggersStale = false;
        _nonDynamicTriggers.clear();
        for (Collider2D* c : _triggers)
            if (c->_fixture->GetBody()->GetType() != b2_dynamicBody) _nonDynamicTriggers.push_back(c);
    }
    for (Collider2D* c : _nonDynamicTriggers) {
        const b2Fixture* f = c->_fixture;
        const b2Body* body = f->GetBody();
        _scratch.clear();
        _world->QueryAABB(&collect, f->GetAABB(0));
        for (const b2Fixture* g : _scratch) {
            const b2Body* other = g->GetBody();
            if (g == f || other->GetType() == b2_dynamicBody) continue;
            Collider2D* o = ColliderOf(g);
            if (c->_rigidbody && c->_rigidbody == o->_rigidbody) continue;  // one body never touches itself
            if (!GetLayerCollision(c->_appliedLayer, o->_appliedLayer)) continue;
            if (!b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, body->GetTransform(),
                               other->GetTransform()))
                continue;
            Touch(*c, *o, true);
        }
    }
    for (auto it = _pairs.begin(); it != _pairs.end();) {
        Pair& p = it->second;
        if (p.stamp == _stamp) {
            ++it;
            continue;
        }
        --p.lo->_contactCount;
        --p.hi->_contactCount;
        if (p.announced) _events.push_back({EventKind::Exit, p.trigger, it->first, p.lo, p.hi});
        it = _pairs.erase(it);
    }
    std::sort(_events.begin(), _events.end(), [](const Event& a, const Event& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.key < b.key;
    });
}

bool PhysicsWorld::PairIsCurrent(const PairKey& key) const {
    return _pairs.find(key) != _pairs.end();
}

bool PhysicsWorld::IsInContact(const Collider2D& a, const Collider2D& b) const {
    return PairIsCurrent({std::min(a._id, b._id), std::max(a._id, b._id)});
}

void PhysicsWorld::DeliverEvents() {
    if (_events.empty()) return;
    std::vector<Event> events;
    events.swap(_events);
    for (const Event& e : events) {
        if (_unloading) break;  // a callback loaded a scene right away
        Collider2D* lo = e.lo.Get();
        Collider2D* hi = e.hi.Get();
        if (!lo || !hi) continue;
        Callback callback = nullptr;
        switch (e.kind) {
            case EventKind::Exit:
                callback = e.trigger ? &Behaviour::OnTriggerExit2D : &Behaviour::OnCollisionExit2D;
                DeliverPair(*lo, *hi, callback, nullptr);
                continue;
            case EventKind::Enter:
                callback = e.trigger ? &Behaviour::OnTriggerEnter2D : &Behaviour::OnCollisionEnter2D;
                break;
            case EventKind::Stay:
                callback = &Behaviour::OnTriggerStay2D;
                break;
        }
        // An earlier callback may have ended the pair (by disabling one side, say); then it is over.
        auto it = _pairs.find(e.key);
        if (it == _pairs.end() || it->second.trigger != e.trigger) continue;
        if (e.kind == EventKind::Enter) it->second.announced = true;
        DeliverPair(*lo, *hi, callback, &e.key);
    }
    events.clear();
    if (_events.empty()) _events.swap(events);  // keep the capacity
}

void PhysicsWorld::DeliverPair(Collider2D& lo, Collider2D& hi, Callback callback, const PairKey* mustStay) {
    const Ref<Collider2D> loRef(lo), hiRef(hi);
    DeliverToSide(lo, lo._rigidbody, hi, callback, mustStay);
    Collider2D* l = loRef.Get();
    Collider2D* h = hiRef.Get();
    if (!l || !h || _unloading) return;
    DeliverToSide(*h, h->_rigidbody, *l, callback, mustStay);
}

void PhysicsWorld::DeliverToSide(Collider2D& self, Rigidbody2D* selfBody, Collider2D& other,
                                 Callback callback, const PairKey* mustStay) {
    const Ref<Collider2D> selfRef(self), otherRef(other);
    const Ref<Rigidbody2D> bodyRef(selfBody);
    SceneObject& object = self.GetObject();
    DeliverToObject(object, otherRef, callback, mustStay);
    Rigidbody2D* body = bodyRef.Get();
    Collider2D* me = selfRef.Get();
    if (body && me && &body->GetObject() != &me->GetObject() && !_unloading)
        DeliverToObject(body->GetObject(), otherRef, callback, mustStay);
}

void PhysicsWorld::DeliverToObject(SceneObject& object, const Ref<Collider2D>& other, Callback callback,
                                   const PairKey* mustStay) {
    const std::uint8_t bit = ContactBit(callback);
    // Nothing on the object listens for this: no call could be made, so none could change anything.
    if (!(object.ContactHooks() & bit)) return;
    const Ref<SceneObject> objectRef(object);
    // By index, re-checking everything before each call: a callback may add components, switch the
    // object off or end the pair. Behaviours whose class leaves this callback empty are passed over
    // without a call (nothing could have changed since the last check).
    SceneObject* o = &object;
    for (std::size_t i = 0;; ++i) {
        const auto& components = o->Components();
        if (i >= components.size()) return;
        Behaviour* behaviour = components[i]->AsBehaviour();
        if (!behaviour || !behaviour->IsAwake() || !(behaviour->ContactMask() & bit)) continue;
        if (!o->ActiveInHierarchy() || _unloading) return;
        if (mustStay && !PairIsCurrent(*mustStay)) return;
        Collider2D* otherCollider = other.Get();
        if (!otherCollider) return;
        (behaviour->*callback)(*otherCollider);
        o = objectRef.Get();
        if (!o) return;
    }
}

void PhysicsWorld::EndContactsOf(Collider2D& c, Rigidbody2D* formerBody) {
    if (c._contactCount == 0) return;
    struct Ended {
        PairKey key;
        Ref<Collider2D> other;
        bool trigger;
        bool announced;
        bool selfIsLo;
    };
    std::vector<Ended> ended;
    for (auto it = _pairs.begin(); it != _pairs.end();) {
        Pair& p = it->second;
        if (p.lo != &c && p.hi != &c) {
            ++it;
            continue;
        }
        Collider2D* other = p.lo == &c ? p.hi : p.lo;
        --other->_contactCount;
        ended.push_back({it->first, Ref<Collider2D>(other), p.trigger, p.announced, p.lo == &c});
        it = _pairs.erase(it);
    }
    c._contactCount = 0;
    if (_unloading) return;
    std::sort(ended.begin(), ended.end(), [](const Ended& a, const Ended& b) { return a.key < b.key; });
    const Ref<Collider2D> selfRef(c);
    const Ref<Rigidbody2D> bodyRef(formerBody);
    for (const Ended& e : ended) {
        if (!e.announced) continue;
        const Callback callback = e.trigger ? &Behaviour::OnTriggerExit2D : &Behaviour::OnCollisionExit2D;
        for (int side = 0; side < 2; ++side) {
            Collider2D* self = selfRef.Get();
            Collider2D* other = e.other.Get();
            if (!self || !other || _unloading) return;
            // Lower id first, as in the step.
            if ((side == 0) == e.selfIsLo)
                DeliverToSide(*self, bodyRef.Get(), *other, callback, nullptr);
            else
                DeliverToSide(*other, other->_rigidbody, *self, callback, nullptr);
        }
    }
}

// ---- queries ---------------------------------------------------------------------------------

void PhysicsWorld::Overlap(const QueryShape& shape, LayerMask mask, QueryTriggers triggers,
                           std::vector<Collider2D*>& out) {
    out.clear();
    PrepareQuery();
    _scratch.clear();
    if (!FewOnLayers(mask, _scratch)) {
        FixtureCollector collect(_scratch);
        _world->QueryAABB(&collect, shape.aabb);
    }
    b2DistanceProxy proxy;
    proxy.Set(shape.vertices, shape.count, shape.radius);
    for (const b2Fixture* f : _scratch) {
        if (triggers == QueryTriggers::Ignore && f->IsSensor()) continue;
        // The mask first: a layer test is far cheaper than the exact shape test, and queries such as
        // vision cones rule out most candidates (walls, other enemies) by layer.
        Collider2D* c = ColliderOf(f);
        if (!mask.Contains(c->GetObject().Layer())) continue;
        if (!ShapeTouches(proxy, shape.xf, f)) continue;
        out.push_back(c);
    }
    std::sort(out.begin(), out.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->_id < b->_id; });
}

bool PhysicsWorld::FewOnLayers(LayerMask mask, std::vector<b2Fixture*>& out) {
    if (_layerIndexStale || _layerIndexChanges != detail::g_layerChanges) {
        for (auto& list : _byLayer) list.clear();
        for (Collider2D* c : _colliders) {
            const int layer = c->GetObject().Layer();
            if (ValidLayer(layer)) _byLayer[static_cast<std::size_t>(layer)].push_back(c);
        }
        _layerIndexStale = false;
        _layerIndexChanges = detail::g_layerChanges;
    }
    std::size_t count = 0;
    for (int layer = 0; layer < Layers::kCount; ++layer)
        if (mask.Contains(layer)) count += _byLayer[static_cast<std::size_t>(layer)].size();
    if (count > kFewColliders) return false;
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        if (!mask.Contains(layer)) continue;
        for (const Collider2D* c : _byLayer[static_cast<std::size_t>(layer)])
            if (c->_fixture) out.push_back(c->_fixture);
    }
    return true;
}

void PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, LayerMask mask, std::vector<Collider2D*>& out,
                                    QueryTriggers triggers) {
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !Finite(center)) {
        out.clear();
        return;
    }
    QueryShape q;
    q.vertices[0].SetZero();
    q.count = 1;
    q.radius = radius;
    q.xf.Set(ToB2(center), 0.0f);
    q.aabb.lowerBound = ToB2(center - Vec2{radius, radius});
    q.aabb.upperBound = ToB2(center + Vec2{radius, radius});
    Overlap(q, mask, triggers, out);
}

void PhysicsWorld::OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, LayerMask mask,
                                 std::vector<Collider2D*>& out, QueryTriggers triggers) {
    const Vec2 half{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
    if (!Finite(center) || !Finite(half) || !std::isfinite(angleDegrees)) {
        out.clear();
        return;
    }
    QueryShape q;
    q.count = 4;
    q.vertices[0].Set(-half.x, -half.y);
    q.vertices[1].Set(half.x, -half.y);
    q.vertices[2].Set(half.x, half.y);
    q.vertices[3].Set(-half.x, half.y);
    q.xf.Set(ToB2(center), angleDegrees * kDegToRad);
    q.aabb.lowerBound = q.aabb.upperBound = b2Mul(q.xf, q.vertices[0]);
    for (int i = 1; i < 4; ++i) {
        const b2Vec2 v = b2Mul(q.xf, q.vertices[i]);
        q.aabb.lowerBound = b2Min(q.aabb.lowerBound, v);
        q.aabb.upperBound = b2Max(q.aabb.upperBound, v);
    }
    Overlap(q, mask, triggers, out);
}

void PhysicsWorld::OverlapPointAll(Vec2 point, LayerMask mask, std::vector<Collider2D*>& out,
                                   QueryTriggers triggers) {
    OverlapCircleAll(point, 0.0f, mask, out, triggers);
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, LayerMask mask,
                                                        QueryTriggers triggers) {
    std::vector<Collider2D*> out;
    OverlapCircleAll(center, radius, mask, out, triggers);
    return out;
}

std::vector<Collider2D*> PhysicsWorld::OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees,
                                                     LayerMask mask, QueryTriggers triggers) {
    std::vector<Collider2D*> out;
    OverlapBoxAll(center, size, angleDegrees, mask, out, triggers);
    return out;
}

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vec2 point, LayerMask mask, QueryTriggers triggers) {
    std::vector<Collider2D*> out;
    OverlapPointAll(point, mask, out, triggers);
    return out;
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 center, float radius, LayerMask mask, QueryTriggers triggers) {
    OverlapCircleAll(center, radius, mask, _queryResult, triggers);
    return _queryResult.empty() ? nullptr : _queryResult.front();
}

Collider2D* PhysicsWorld::OverlapBox(Vec2 center, Vec2 size, float angleDegrees, LayerMask mask,
                                     QueryTriggers triggers) {
    OverlapBoxAll(center, size, angleDegrees, mask, _queryResult, triggers);
    return _queryResult.empty() ? nullptr : _queryResult.front();
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, LayerMask mask, QueryTriggers triggers) {
    OverlapPointAll(point, mask, _queryResult, triggers);
    return _queryResult.empty() ? nullptr : _queryResult.front();
}

void PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask,
                           QueryTriggers triggers, bool all, std::vector<RaycastHit2D>& out) {
    out.clear();
    const float length = Length(direction);
    if (!(length > 0.0f) || !std::isfinite(length) || !Finite(origin) || !(distance > 0.0f)) return;
    if (std::isinf(distance)) distance = kMaxRayDistance;
    const b2Vec2 p1 = ToB2(origin);
    const b2Vec2 p2 = ToB2(origin + direction * (distance / length));
    if (p1 == p2) return;
    PrepareQuery();

    struct Cast final : b2RayCastCallback {
        std::vector<RaycastHit2D>* hits = nullptr;
        LayerMask mask;
        bool ignoreTriggers = false;
        bool all = false;
        float distance = 0.0f;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            Collider2D* c = ColliderOf(f);
            if (!mask.Contains(c->GetObject().Layer()) || (ignoreTriggers && f->IsSensor())) return -1.0f;
            const RaycastHit2D hit{c, FromB2(point), FromB2(normal), fraction * distance, fraction};
            if (all) {
                hits->push_back(hit);
                return 1.0f;
            }
            if (hits->empty())
                hits->push_back(hit);
            else if (RaycastHit2D& best = hits->front();
                     fraction < best.fraction || (fraction == best.fraction && c->Id() < best.collider->Id()))
                best = hit;
            return fraction;  // clip the ray: only closer hits matter now
        }
    } cast;
    cast.hits = &out;
    cast.mask = mask;
    cast.ignoreTriggers = triggers == QueryTriggers::Ignore;
    cast.all = all;
    cast.distance = distance;
    _world->RayCast(&cast, p1, p2);
    if (all)
        std::sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
            if (a.fraction != b.fraction) return a.fraction < b.fraction;
            return a.collider->Id() < b.collider->Id();
        });
}

std::optional<RaycastHit2D> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask,
                                                  QueryTriggers triggers) {
    Raycast(origin, direction, distance, mask, triggers, false, _rayResult);
    if (_rayResult.empty()) return std::nullopt;
    return _rayResult.front();
}

std::vector<RaycastHit2D> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                   LayerMask mask, QueryTriggers triggers) {
    std::vector<RaycastHit2D> out;
    Raycast(origin, direction, distance, mask, triggers, true, out);
    return out;
}

}  // namespace kep
