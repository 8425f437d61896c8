#pragma once
// Overlap and ray queries, answered by PhysicsWorld (call them on PhysicsWorld::Of(runtime)).
//
// They see the bodies as of the last fixed step plus colliders enabled or refreshed since; call
// SyncTransforms() first, or set autoSyncTransforms, to see transforms set by hand since then. A
// QueryFilter says which layers count and whether triggers do (every layer and triggers by
// default; a LayerMask alone is a filter). Overlaps are exact shape tests without Box2D's skin
// (touching counts), in collider id order. A ray ignores colliders that contain its origin; a ray of
// infinite length is cut at kMaxRayDistance.
//
//   world.OverlapCircleAll(at, 2.0f, enemies)                                  // a LayerMask
//   world.Raycast(from, to - from, 5.0f, {walls, QueryTriggers::Ignore})      // mask and triggers
//   world.OverlapCircleAll(at, 2.0f, enemies, found)                           // into a reused vector
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/Layers.hpp"
#include "engine/Vec.hpp"

class b2Fixture;

namespace kep {

class Collider2D;
namespace detail {
class PhysicsBodies;
}

enum class QueryTriggers { Include, Ignore };

struct QueryFilter {
    LayerMask mask = LayerMask::Everything();
    QueryTriggers triggers = QueryTriggers::Include;

    // Not explicit: a mask alone is a filter that counts triggers.
    constexpr QueryFilter(LayerMask layers = LayerMask::Everything(),
                          QueryTriggers withTriggers = QueryTriggers::Include)
        : mask(layers), triggers(withTriggers) {}

    [[nodiscard]] bool IgnoresTriggers() const { return triggers == QueryTriggers::Ignore; }
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;         // of the surface hit, unit length
    float distance = 0;  // from the origin
    float fraction = 0;  // of the ray's length
};

class PhysicsQueries {
  public:
    static constexpr float kMaxRayDistance = 10000.0f;

    bool autoSyncTransforms = false;

    // Every collider touching the shape. The second form fills a caller's vector (cleared first), for
    // per-frame use without allocating.
    [[nodiscard]] std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius,
                                                            QueryFilter filter = {});
    void OverlapCircleAll(Vec2 center, float radius, QueryFilter filter, std::vector<Collider2D*>& out);
    // `size` is the full width and height; the box is turned by `angleDegrees` about its centre.
    [[nodiscard]] std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees,
                                                         QueryFilter filter = {});
    void OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, QueryFilter filter,
                       std::vector<Collider2D*>& out);
    [[nodiscard]] std::vector<Collider2D*> OverlapPointAll(Vec2 point, QueryFilter filter = {});
    void OverlapPointAll(Vec2 point, QueryFilter filter, std::vector<Collider2D*>& out);
    // The lowest-id collider found, or null.
    [[nodiscard]] Collider2D* OverlapCircle(Vec2 center, float radius, QueryFilter filter = {});
    [[nodiscard]] Collider2D* OverlapBox(Vec2 center, Vec2 size, float angleDegrees, QueryFilter filter = {});
    [[nodiscard]] Collider2D* OverlapPoint(Vec2 point, QueryFilter filter = {});

    // The closest hit (ties to the lower id). `direction` need not be unit length; a zero direction
    // or a distance that is not positive hits nothing.
    [[nodiscard]] std::optional<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction,
                                                      float distance = std::numeric_limits<float>::infinity(),
                                                      QueryFilter filter = {});
    // Every hit, nearest first (ties by id).
    [[nodiscard]] std::vector<RaycastHit2D> RaycastAll(
        Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity(),
        QueryFilter filter = {});

  protected:
    PhysicsQueries() = default;
    ~PhysicsQueries() = default;
    PhysicsQueries(const PhysicsQueries&) = delete;
    PhysicsQueries& operator=(const PhysicsQueries&) = delete;

    // The bodies the queries look at.
    virtual detail::PhysicsBodies& QueriedBodies() = 0;

  private:
    struct Shape;
    enum class RayHits { Closest, All };

    // The bodies, brought up to date as far as a query should see.
    detail::PhysicsBodies& Prepare();
    void Overlap(const Shape& shape, QueryFilter filter, std::vector<Collider2D*>& out);
    void CastRay(Vec2 origin, Vec2 direction, float distance, QueryFilter filter, RayHits hits,
                 std::vector<RaycastHit2D>& out);
    // When the enabled colliders on the mask's layers are few, adds their fixtures to `out` and
    // returns true; otherwise returns false and leaves `out` alone.
    bool FewOnLayers(const detail::PhysicsBodies& bodies, LayerMask mask, std::vector<b2Fixture*>& out);

    std::vector<b2Fixture*> _scratch;
    // Enabled colliders by their object's layer, for overlaps whose mask takes in only a few:
    // testing those few directly beats walking the broad phase. Rebuilt when colliders come or go
    // or any object changes layer.
    static constexpr std::size_t kFewColliders = 16;
    std::array<std::vector<Collider2D*>, Layers::kCount> _byLayer;
    bool _layerIndexBuilt = false;
    std::uint32_t _layerIndexMembership = 0;
    std::uint32_t _layerIndexChanges = 0;
    std::vector<Collider2D*> _queryResult;
    std::vector<RaycastHit2D> _rayResult;
};

}  // namespace kep
