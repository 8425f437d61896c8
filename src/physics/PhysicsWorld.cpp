#include "physics/PhysicsWorld.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <string>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "physics/FixtureAccess.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep {

using detail::ColliderOf;

class PhysicsWorld::Filter final : public b2ContactFilter {
  public:
    explicit Filter(const detail::LayerMatrix& layers) : _layers(layers) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return _layers.Collides(ColliderOf(a)->_appliedLayer, ColliderOf(b)->_appliedLayer);
    }

  private:
    const detail::LayerMatrix& _layers;
};

PhysicsWorld::PhysicsWorld()
    : _world(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))),
      _filter(std::make_unique<Filter>(_layers)),
      _bodies(*_world),
      _contacts(*_world, _layers) {
    _world->SetContactFilter(_filter.get());
}

// The parts let go of what is still registered (PhysicsBodies) before the Box2D world goes.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Runtime& runtime) {
    if (auto* world = runtime.GetService<PhysicsWorld>()) return *world;
    return runtime.AddService(std::make_unique<PhysicsWorld>());
}

// ---- layer matrix ----------------------------------------------------------------------------

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (!detail::LayerMatrix::Valid(layerA) || !detail::LayerMatrix::Valid(layerB)) {
        Log::Error("SetLayerCollision: layers must be 0 to 31, got " + std::to_string(layerA) + " and " +
                   std::to_string(layerB));
        return;
    }
    if (_layers.Set(layerA, layerB, collide)) _bodies.Refilter(layerA, layerB);
}

// ---- what colliders and bodies call ----------------------------------------------------------

void PhysicsWorld::AddCollider(Collider2D& c) {
    c._world = this;
    _bodies.AddCollider(c);
}

void PhysicsWorld::RemoveCollider(Collider2D& c, bool deliverExits) {
    Rigidbody2D* body = _bodies.RemoveCollider(c);
    if (deliverExits)
        _contacts.EndContactsOf(c, body);
    else
        _contacts.DropContactsOf(c);
}

void PhysicsWorld::AddRigidbody(Rigidbody2D& rb) {
    rb._world = this;
    _bodies.AddRigidbody(rb);
}

// ---- stepping --------------------------------------------------------------------------------

void PhysicsWorld::OnFrameStart(Runtime&) {
    _contacts.SetUnloading(false);
}

void PhysicsWorld::OnSceneUnloading(Runtime& runtime, Scene&) {
    _contacts.SetUnloading(true);
    if (!_listeningForLoads) {
        _listeningForLoads = true;
        runtime.Scenes().AddSceneLoadedListener([this](Scene&) { _contacts.SetUnloading(false); });
    }
}

void PhysicsWorld::OnFixedStep(Runtime&, float fixedDeltaTime) {
    if (!(fixedDeltaTime > 0.0f)) return;
    _contacts.SetUnloading(false);
    _bodies.Sync(fixedDeltaTime, true);
    _world->SetContinuousPhysics(continuousPhysics);
    _world->Step(fixedDeltaTime, velocityIterations, positionIterations);
    if (--_broadPhaseCheckIn <= 0) CheckBroadPhase();
    _bodies.WriteBack();
    _contacts.Collect(_bodies.NonDynamicTriggers());
    _contacts.Deliver();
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
    const bool resized =
        proxies > _rebuiltProxies + _rebuiltProxies / 4 || proxies < _rebuiltProxies - _rebuiltProxies / 4;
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
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.key != b.key ? a.key < b.key : a.id < b.id; });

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

}  // namespace kep
