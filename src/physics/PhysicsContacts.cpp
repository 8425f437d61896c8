#include "physics/PhysicsContacts.hpp"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/SceneObject.hpp"
#include "physics/FixtureAccess.hpp"
#include "physics/LayerMatrix.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep::detail {

namespace {

// The contact mask bit of a Behaviour callback.
std::uint8_t ContactBit(void (Behaviour::*callback)(Collider2D&)) {
    if (callback == &Behaviour::OnTriggerEnter2D) return 1U << Behaviour::kTriggerEnter;
    if (callback == &Behaviour::OnTriggerStay2D) return 1U << Behaviour::kTriggerStay;
    if (callback == &Behaviour::OnTriggerExit2D) return 1U << Behaviour::kTriggerExit;
    if (callback == &Behaviour::OnCollisionEnter2D) return 1U << Behaviour::kCollisionEnter;
    if (callback == &Behaviour::OnCollisionExit2D) return 1U << Behaviour::kCollisionExit;
    return Behaviour::kAllContactHooks;
}

// Whether the pair's shapes overlap where the step left them. With a circle in a solid pair, the
// contact's own manifold is the exact test Box2D's GJK overlap would make, at a fraction of the
// cost (a distance to a circle's centre); triggers and box against box keep the overlap test.
bool TouchingNow(b2Contact& contact, const b2Fixture& a, const b2Fixture& b) {
    const b2Transform& xfA = a.GetBody()->GetTransform();
    const b2Transform& xfB = b.GetBody()->GetTransform();
    const bool circle = a.GetType() == b2Shape::e_circle || b.GetType() == b2Shape::e_circle;
    if (circle && !a.IsSensor() && !b.IsSensor()) {
        b2Manifold manifold;
        contact.Evaluate(&manifold, xfA, xfB);
        return manifold.pointCount > 0;
    }
    return b2TestOverlap(a.GetShape(), 0, b.GetShape(), 0, xfA, xfB);
}

}  // namespace

// ---- finding them ----------------------------------------------------------------------------

void PhysicsContacts::Touch(Collider2D& a, Collider2D& b, bool trigger) {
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

void PhysicsContacts::Collect(const std::vector<Collider2D*>& nonDynamicTriggers) {
    ++_stamp;
    _events.clear();
    // Pairs with a dynamic body: Box2D keeps a contact for every pair whose boxes overlap. Its own
    // touching flag is computed before the solver moves the bodies, so test the shapes again here
    // to report where things are after the step.
    for (b2Contact* contact = _world.GetContactList(); contact; contact = contact->GetNext()) {
        const b2Fixture* fa = contact->GetFixtureA();
        const b2Fixture* fb = contact->GetFixtureB();
        // Shapes first: most contacts are boxes that overlap without the shapes touching, and this
        // way their colliders are never read.
        if (!TouchingNow(*contact, *fa, *fb)) continue;
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!_layers.Collides(a->_appliedLayer, b->_appliedLayer)) continue;
        Touch(*a, *b, fa->IsSensor() || fb->IsSensor());
    }
    // Triggers on static and kinematic bodies against other non-dynamic bodies: Box2D never pairs those.
    FixtureCollector collect(_scratch);
    for (Collider2D* c : nonDynamicTriggers) {
        const b2Fixture* f = c->_fixture;
        const b2Body* body = f->GetBody();
        _scratch.clear();
        _world.QueryAABB(&collect, f->GetAABB(0));
        for (const b2Fixture* g : _scratch) {
            const b2Body* other = g->GetBody();
            if (g == f || other->GetType() == b2_dynamicBody) continue;
            Collider2D* o = ColliderOf(g);
            if (c->_rigidbody && c->_rigidbody == o->_rigidbody) continue;  // one body never touches itself
            if (!_layers.Collides(c->_appliedLayer, o->_appliedLayer)) continue;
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

bool PhysicsContacts::PairIsCurrent(const PairKey& key) const {
    return _pairs.find(key) != _pairs.end();
}

bool PhysicsContacts::IsInContact(const Collider2D& a, const Collider2D& b) const {
    return PairIsCurrent({std::min(a._id, b._id), std::max(a._id, b._id)});
}

// ---- handing them out ------------------------------------------------------------------------

void PhysicsContacts::Deliver() {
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

void PhysicsContacts::DeliverPair(Collider2D& lo, Collider2D& hi, Callback callback,
                                  const PairKey* mustStay) {
    const Ref<Collider2D> loRef(lo), hiRef(hi);
    DeliverToSide(lo, lo._rigidbody, hi, callback, mustStay);
    Collider2D* l = loRef.Get();
    Collider2D* h = hiRef.Get();
    if (!l || !h || _unloading) return;
    DeliverToSide(*h, h->_rigidbody, *l, callback, mustStay);
}

void PhysicsContacts::DeliverToSide(Collider2D& self, Rigidbody2D* selfBody, Collider2D& other,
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

void PhysicsContacts::DeliverToObject(SceneObject& object, const Ref<Collider2D>& other, Callback callback,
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

void PhysicsContacts::EndContactsOf(Collider2D& c, Rigidbody2D* formerBody) {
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

void PhysicsContacts::DropContactsOf(Collider2D& c) {
    const bool wasUnloading = _unloading;
    _unloading = true;
    EndContactsOf(c, nullptr);
    _unloading = wasUnloading;
}

}  // namespace kep::detail
