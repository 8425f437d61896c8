#include "physics/PhysicsBodies.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/Log.hpp"
#include "engine/Prefetch.hpp"
#include "engine/SceneObject.hpp"
#include "physics/Box2DMath.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep::detail {

namespace {

// Box2D needs some area; anything thinner than this is widened to it.
constexpr float kMinHalfExtent = 0.5f * b2_linearSlop;
constexpr int kGroundShardSize = 32;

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

// Asks for every cache line of an object; a hint only.
void PrefetchObject(const void* object, std::size_t size) {
    PrefetchLines(object, (size + kCacheLineBytes - 1) / kCacheLineBytes);
}

}  // namespace

PhysicsBodies::~PhysicsBodies() {
    // Normally every collider and body is gone by now (scenes die before services).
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
}

// ---- colliders -------------------------------------------------------------------------------

void PhysicsBodies::AddCollider(Collider2D& c) {
    c._listIndex = static_cast<std::int32_t>(_colliders.size());
    _colliders.push_back(&c);
    ++_membership;
    AttachCollider(c);
}

Rigidbody2D* PhysicsBodies::RemoveCollider(Collider2D& c) {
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
    ++_membership;
    return body;
}

bool PhysicsBodies::Holds(const Collider2D& c) const {
    const auto index = static_cast<std::size_t>(c._listIndex);
    return c._listIndex >= 0 && index < _colliders.size() && _colliders[index] == &c;
}

Rigidbody2D* PhysicsBodies::FindBodyOwner(const Collider2D& c) {
    for (const SceneObject* o = &c.GetObject(); o; o = o->Parent()) {
        for (const auto& component : o->Components()) {
            auto* rb = dynamic_cast<Rigidbody2D*>(component.get());
            if (rb && rb->_body && rb->IsActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

b2Body* PhysicsBodies::BodyFor(const Collider2D& c) {
    if (c._rigidbody) return c._rigidbody->_body;
    if (_groundWithRoom.empty()) {
        b2BodyDef def;
        def.type = b2_staticBody;
        GroundShard& shard = _ground.emplace_back();
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&shard);
        shard.body = _world.CreateBody(&def);
        _groundWithRoom.push_back(&shard);
    }
    GroundShard* shard = _groundWithRoom.back();
    if (++shard->fixtures == kGroundShardSize) _groundWithRoom.pop_back();
    return shard->body;
}

void PhysicsBodies::SetAttachment(Collider2D& c, Rigidbody2D* rb) {
    if (c._rigidbody == rb) return;
    if (Rigidbody2D* old = c._rigidbody) {
        auto& list = old->_colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    }
    c._rigidbody = rb;
    c._bodyTransform = rb ? &rb->GetTransform() : nullptr;
    if (rb) rb->_colliders.push_back(&c);
}

void PhysicsBodies::AttachCollider(Collider2D& c) {
    c._pendingAttach = false;
    Rigidbody2D* previous = c._rigidbody;
    Rigidbody2D* rb = FindBodyOwner(c);
    DestroyFixture(c);
    SetAttachment(c, rb);
    BuildFixture(c);
    if (previous && previous != rb && previous->_body) UpdateMass(*previous);
    if (rb) UpdateMass(*rb);
}

Collider2D::Placement PhysicsBodies::ComputePlacement(const Collider2D& c) {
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
        p = RotateDegrees({p.x * s.x, p.y * s.y}, t.LocalRotation()) + t.LocalPosition().xy();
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
        p = RotateDegrees(world - bt.Position().xy(), -bt.Rotation());
        degrees = ct.Rotation() - bt.Rotation();
    }
    return {p, degrees * kDegToRad, scale};
}

void PhysicsBodies::ListTrigger(Collider2D& c, bool listed) {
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

const std::vector<Collider2D*>& PhysicsBodies::NonDynamicTriggers() {
    if (_nonDynamicTriggersStale) {
        // Most triggers ride on dynamic bodies (a character's senses); do not visit them every step.
        _nonDynamicTriggersStale = false;
        _nonDynamicTriggers.clear();
        for (Collider2D* c : _triggers)
            if (c->_fixture->GetBody()->GetType() != b2_dynamicBody) _nonDynamicTriggers.push_back(c);
    }
    return _nonDynamicTriggers;
}

void PhysicsBodies::DestroyFixture(Collider2D& c) {
    ListTrigger(c, false);
    if (!c._fixture) return;
    b2Body* body = c._fixture->GetBody();
    body->DestroyFixture(c._fixture);
    c._fixture = nullptr;
    if (auto* shard = reinterpret_cast<GroundShard*>(body->GetUserData().pointer))
        if (shard->fixtures-- == kGroundShardSize) _groundWithRoom.push_back(shard);
}

void PhysicsBodies::BuildFixture(Collider2D& c) {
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

void PhysicsBodies::Refilter(int layerA, int layerB) {
    for (Collider2D* c : _colliders)
        if (c->_fixture && (c->_appliedLayer == layerA || c->_appliedLayer == layerB))
            c->_fixture->Refilter();
}

void PhysicsBodies::SyncCollider(Collider2D& c, bool layersChanged) {
    if (c._pendingAttach) return;
    if (layersChanged) {
        const int layer = c.GetObject().Layer();
        if (layer != c._appliedLayer) {
            c._appliedLayer = layer;
            if (c._fixture) c._fixture->Refilter();
        }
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

void PhysicsBodies::FlushPendingAttach() {
    if (_pending.empty()) return;
    std::vector<Collider2D*> pending;
    pending.swap(_pending);
    for (Collider2D* c : pending)
        if (c->_pendingAttach) AttachCollider(*c);
}

// ---- rigid bodies ----------------------------------------------------------------------------

void PhysicsBodies::AddRigidbody(Rigidbody2D& rb) {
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
    rb._body = _world.CreateBody(&def);
    rb._appliedType = rb.bodyType;
    rb._appliedFixedRotation = rb.fixedRotation;
    rb._appliedDrag = rb.linearDrag;
    rb._syncedVersion = t.Version();
    rb._restoreAfterStep = false;

    // Take over the enabled colliders on this object and below that now belong to it.
    for (Collider2D* c : rb.GetObject().GetComponentsInChildren<Collider2D>())
        if (Holds(*c) && c->_rigidbody != &rb && FindBodyOwner(*c) == &rb) AttachCollider(*c);
    UpdateMass(rb);
}

void PhysicsBodies::RemoveRigidbody(Rigidbody2D& rb) {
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
        _world.DestroyBody(rb._body);
        rb._body = nullptr;
    }
    rb._restoreAfterStep = false;
    const auto index = static_cast<std::size_t>(rb._listIndex);
    _rigidbodies[index] = _rigidbodies.back();
    _rigidbodies[index]->_listIndex = static_cast<std::int32_t>(index);
    _rigidbodies.pop_back();
    rb._listIndex = -1;
}

void PhysicsBodies::UpdateMass(Rigidbody2D& rb) {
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

void PhysicsBodies::ApplyBodySettings(Rigidbody2D& rb) {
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

void PhysicsBodies::SyncRigidbody(Rigidbody2D& rb, float dt, bool stepping) {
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

void PhysicsBodies::WriteBack(Rigidbody2D& rb) {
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

// ---- before and after a step -----------------------------------------------------------------

void PhysicsBodies::Sync(float dt, bool stepping) {
    FlushPendingAttach();
    // Layers change only through SceneObject::SetLayer, which counts every change: with none since
    // the last sync, every fixture is still filtered by its object's layer.
    const bool layersChanged = _syncedLayerChanges != detail::g_layerChanges;
    _syncedLayerChanges = detail::g_layerChanges;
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
        SyncCollider(*_colliders[i], layersChanged);
    }
    for (std::size_t i = 0; i < _rigidbodies.size(); ++i) {
        if (i + kAhead < _rigidbodies.size()) PrefetchObject(_rigidbodies[i + kAhead], sizeof(Rigidbody2D));
        if (i + kAhead / 2 < _rigidbodies.size())
            PrefetchObject(&_rigidbodies[i + kAhead / 2]->GetTransform(), sizeof(Transform));
        SyncRigidbody(*_rigidbodies[i], dt, stepping);
    }
}

void PhysicsBodies::PrefetchBody(const Rigidbody2D& rb) {
    PrefetchObject(&rb.GetTransform(), sizeof(Transform));
    if (rb._body) Prefetch(rb._body);  // its type and position
}

void PhysicsBodies::WriteBack() {
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < _rigidbodies.size(); ++i) {
        if (i + kAhead < _rigidbodies.size()) PrefetchBody(*_rigidbodies[i + kAhead]);
        WriteBack(*_rigidbodies[i]);
    }
}

}  // namespace kep::detail
