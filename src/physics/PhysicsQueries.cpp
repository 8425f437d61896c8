/*
 * Answers overlap and ray queries against the Box2D world. The overlap forms build a query shape
 * and pass it to Overlap, which gathers candidate fixtures from a per-layer index or the broad
 * phase, filters them by trigger, layer and exact shape, and sorts what is left by id. Rays go
 * through CastRay, whose callback filters and keeps hits. Bad input is turned away first, then
 * Prepare brings the bodies up to date before the world is read. Scratch, index and result vectors
 * are members reused between calls, so queries on one object must not run at the same time.
 */
#include "physics/PhysicsQueries.hpp"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.hpp"
#include "physics/Box2DMath.hpp"
#include "physics/FixtureAccess.hpp"
#include "physics/PhysicsBodies.hpp"

namespace kep {

using detail::ColliderOf;
using detail::FromB2;
using detail::kDegToRad;
using detail::ToB2;

namespace {

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Exact overlap of a query shape with a fixture. The fixture's polygon skin is left out so that a
// query reports what the shapes cover, not Box2D's contact margin; touching counts.
bool ShapeTouches(const b2DistanceProxy& query, const b2Transform& queryXf, const b2Fixture* f) {
    b2DistanceInput in;
    in.proxyA = query;
    // Child 0 is the whole shape for a circle or polygon. Set also copies the shape's radius,
    // which for a polygon is the skin, hence the reset that follows; a circle must keep its
    // radius.
    in.proxyB.Set(f->GetShape(), 0);
    if (f->GetType() == b2Shape::e_polygon) in.proxyB.m_radius = 0.0f;
    in.transformA = queryXf;
    in.transformB = f->GetBody()->GetTransform();
    // Without the radii a query circle, which is one vertex plus a radius, would shrink to its
    // centre.
    in.useRadii = true;
    b2SimplexCache cache;
    // b2Distance reads the cache before writing it; a zero count tells it there is no earlier
    // simplex to start from.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    // Overlapping shapes give distance 0. The tolerance, about 0.0000012, lets shapes that just
    // touch pass despite rounding.
    return out.distance < 10.0f * b2_epsilon;
}

}  // namespace

// A convex query shape: vertices are local to xf, while aabb is in world space. A circle is one
// vertex with a radius, a box four vertices with radius 0. The distance proxy points at these
// vertices rather than copying them, so the Shape must outlive it.
struct PhysicsQueries::Shape {
    b2Vec2 vertices[4];
    int count = 1;
    float radius = 0.0f;
    b2Transform xf;
    b2AABB aabb;
};

detail::PhysicsBodies& PhysicsQueries::Prepare() {
    detail::PhysicsBodies& bodies = QueriedBodies();
    // The synced branch makes the same call as SyncTransforms, sparing the caller from making it
    // before each query.
    if (autoSyncTransforms)
        bodies.Sync(0.0f, false);
    else
        bodies.FlushPendingAttach();
    return bodies;
}

// ---- overlaps --------------------------------------------------------------------------------

void PhysicsQueries::Overlap(const Shape& shape, QueryFilter filter, std::vector<Collider2D*>& out) {
    out.clear();
    detail::PhysicsBodies& bodies = Prepare();
    _scratch.clear();
    // Both paths only propose candidates, and the loop below tests them alike. When FewOnLayers
    // refuses, it has added nothing, so the collector starts from an empty list.
    if (!FewOnLayers(bodies, filter.mask, _scratch)) {
        detail::FixtureCollector collect(_scratch);
        bodies.World().QueryAABB(&collect, shape.aabb);
    }
    b2DistanceProxy proxy;
    proxy.Set(shape.vertices, shape.count, shape.radius);
    for (const b2Fixture* f : _scratch) {
        if (filter.IgnoresTriggers() && f->IsSensor()) continue;
        // The mask first: a layer test is far cheaper than the exact shape test, and queries such as
        // vision cones rule out most candidates (walls, other enemies) by layer.
        Collider2D* c = ColliderOf(f);
        if (!filter.mask.Contains(c->GetObject().Layer())) continue;
        if (!ShapeTouches(proxy, shape.xf, f)) continue;
        out.push_back(c);
    }
    // Candidates arrive in tree or index order; sorting by id makes the result independent of the
    // path taken and puts the lowest id first for the single-result forms.
    std::sort(out.begin(), out.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->Id() < b->Id(); });
}

bool PhysicsQueries::FewOnLayers(const detail::PhysicsBodies& bodies, LayerMask mask,
                                 std::vector<b2Fixture*>& out) {
    // Either counter differing from the saved one makes the index stale. The built flag covers the
    // first call, when the counters could still equal their initial zeros.
    if (!_layerIndexBuilt || _layerIndexMembership != bodies.Membership() ||
        _layerIndexChanges != detail::g_layerChanges) {
        for (auto& list : _byLayer) list.clear();
        for (Collider2D* c : bodies.Colliders()) {
            const int layer = c->GetObject().Layer();
            if (layer >= 0 && layer < Layers::kCount) _byLayer[static_cast<std::size_t>(layer)].push_back(c);
        }
        _layerIndexBuilt = true;
        _layerIndexMembership = bodies.Membership();
        _layerIndexChanges = detail::g_layerChanges;
    }
    // Counts before adding, so a refusal leaves `out` untouched. Ten colliders on one masked layer
    // and six on another make 16 and are listed directly; one more sends the query to the broad
    // phase.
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

void PhysicsQueries::OverlapCircleAll(Vec2 center, float radius, QueryFilter filter,
                                      std::vector<Collider2D*>& out) {
    // The negated comparison also catches NaN. Radius 0 passes, as OverlapPointAll needs. Overlap
    // is not reached here, so a reused vector must be cleared or it would keep old results.
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !Finite(center)) {
        out.clear();
        return;
    }
    Shape q;
    q.vertices[0].SetZero();
    q.count = 1;
    q.radius = radius;
    q.xf.Set(ToB2(center), 0.0f);
    q.aabb.lowerBound = ToB2(center - Vec2{radius, radius});
    q.aabb.upperBound = ToB2(center + Vec2{radius, radius});
    Overlap(q, filter, out);
}

void PhysicsQueries::OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, QueryFilter filter,
                                   std::vector<Collider2D*>& out) {
    // A negative size counts as its magnitude: (-2, 4) gives half extents (1, 2).
    const Vec2 half{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
    if (!Finite(center) || !Finite(half) || !std::isfinite(angleDegrees)) {
        out.clear();
        return;
    }
    Shape q;
    q.count = 4;
    q.vertices[0].Set(-half.x, -half.y);
    q.vertices[1].Set(half.x, -half.y);
    q.vertices[2].Set(half.x, half.y);
    q.vertices[3].Set(-half.x, half.y);
    q.xf.Set(ToB2(center), angleDegrees * kDegToRad);
    // The bounds start at one turned corner and grow over the other three. A 2 by 2 box turned 45
    // degrees reaches about 1.41 from its centre on each axis, not 1.
    q.aabb.lowerBound = q.aabb.upperBound = b2Mul(q.xf, q.vertices[0]);
    for (int i = 1; i < 4; ++i) {
        const b2Vec2 v = b2Mul(q.xf, q.vertices[i]);
        q.aabb.lowerBound = b2Min(q.aabb.lowerBound, v);
        q.aabb.upperBound = b2Max(q.aabb.upperBound, v);
    }
    Overlap(q, filter, out);
}

void PhysicsQueries::OverlapPointAll(Vec2 point, QueryFilter filter, std::vector<Collider2D*>& out) {
    OverlapCircleAll(point, 0.0f, filter, out);
}

std::vector<Collider2D*> PhysicsQueries::OverlapCircleAll(Vec2 center, float radius, QueryFilter filter) {
    std::vector<Collider2D*> out;
    OverlapCircleAll(center, radius, filter, out);
    return out;
}

std::vector<Collider2D*> PhysicsQueries::OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees,
                                                       QueryFilter filter) {
    std::vector<Collider2D*> out;
    OverlapBoxAll(center, size, angleDegrees, filter, out);
    return out;
}

std::vector<Collider2D*> PhysicsQueries::OverlapPointAll(Vec2 point, QueryFilter filter) {
    std::vector<Collider2D*> out;
    OverlapPointAll(point, filter, out);
    return out;
}

Collider2D* PhysicsQueries::OverlapCircle(Vec2 center, float radius, QueryFilter filter) {
    OverlapCircleAll(center, radius, filter, _queryResult);
    return _queryResult.empty() ? nullptr : _queryResult.front();
}

Collider2D* PhysicsQueries::OverlapBox(Vec2 center, Vec2 size, float angleDegrees, QueryFilter filter) {
    OverlapBoxAll(center, size, angleDegrees, filter, _queryResult);
    return _queryResult.empty() ? nullptr : _queryResult.front();
}

Collider2D* PhysicsQueries::OverlapPoint(Vec2 point, QueryFilter filter) {
    OverlapPointAll(point, filter, _queryResult);
    return _queryResult.empty() ? nullptr : _queryResult.front();
}

// ---- rays ------------------------------------------------------------------------------------

void PhysicsQueries::CastRay(Vec2 origin, Vec2 direction, float distance, QueryFilter filter, RayHits hits,
                             std::vector<RaycastHit2D>& out) {
    out.clear();
    const float length = Length(direction);
    // `out` is already empty, so each early return means no hit. The negated tests reject NaN as
    // well as zero.
    if (!(length > 0.0f) || !std::isfinite(length) || !Finite(origin) || !(distance > 0.0f)) return;
    if (std::isinf(distance)) distance = kMaxRayDistance;
    const b2Vec2 p1 = ToB2(origin);
    // Dividing by the length allows any direction: (3, 4) with distance 10 is scaled by 2, ending
    // at origin + (6, 8).
    const b2Vec2 p2 = ToB2(origin + direction * (distance / length));
    // A short ray far from zero can round to no length at all, which Box2D's ray cast does not
    // accept.
    if (p1 == p2) return;
    detail::PhysicsBodies& bodies = Prepare();

    // The value returned to Box2D steers the cast: -1 skips the fixture, 1 goes on at full length,
    // and a fraction shortens the ray to that point.
    struct Cast final : b2RayCastCallback {
        std::vector<RaycastHit2D>* hits = nullptr;
        QueryFilter filter;
        bool all = false;
        float distance = 0.0f;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            Collider2D* c = ColliderOf(f);
            if (!filter.mask.Contains(c->GetObject().Layer()) || (filter.IgnoresTriggers() && f->IsSensor()))
                return -1.0f;
            const RaycastHit2D hit{c, FromB2(point), FromB2(normal), fraction * distance, fraction};
            if (all) {
                hits->push_back(hit);
                return 1.0f;
            }
            // Fixtures come in no distance order, so each is compared with the best so far. If ids
            // 9 and 4 both report 0.25, 4 is kept whichever comes first.
            if (hits->empty())
                hits->push_back(hit);
            else if (RaycastHit2D& best = hits->front();
                     fraction < best.fraction || (fraction == best.fraction && c->Id() < best.collider->Id()))
                best = hit;
            return fraction;  // clip the ray: only closer hits matter now
        }
    } cast;
    cast.hits = &out;
    cast.filter = filter;
    cast.all = hits == RayHits::All;
    cast.distance = distance;
    bodies.World().RayCast(&cast, p1, p2);
    if (cast.all)
        std::sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
            if (a.fraction != b.fraction) return a.fraction < b.fraction;
            return a.collider->Id() < b.collider->Id();
        });
}

std::optional<RaycastHit2D> PhysicsQueries::Raycast(Vec2 origin, Vec2 direction, float distance,
                                                    QueryFilter filter) {
    CastRay(origin, direction, distance, filter, RayHits::Closest, _rayResult);
    if (_rayResult.empty()) return std::nullopt;
    return _rayResult.front();
}

std::vector<RaycastHit2D> PhysicsQueries::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                     QueryFilter filter) {
    std::vector<RaycastHit2D> out;
    CastRay(origin, direction, distance, filter, RayHits::All, out);
    return out;
}

}  // namespace kep
