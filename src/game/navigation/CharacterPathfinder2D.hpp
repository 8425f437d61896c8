#pragma once
// Walks a character along paths from the pathfinding package: asks the Seeker on its object for a path
// to `Target` and steers the movement ability towards the first path point farther away than
// `DistanceToWaypointThreshold`. It never advances along a path while walking: callers re-plan often
// (every action tick, or every repath interval) and each new path starts where the character stands.
//
// Before the first path arrives `Waypoints` holds five points at the origin, so a character given a
// target heads for the origin until then. `_reachedDestination` is set when the character comes within
// reach of the last point, or when every point of an arriving path is already within reach; it is
// cleared whenever a new destination is set, so a controller that re-targets on arrival gets one new
// target per arrival.
#include <memory>
#include <vector>

#include "engine/Object.hpp"
#include "engine/Transform.hpp"
#include "engine/Vec.hpp"
#include "framework/character/CharacterAbility.hpp"
#include "framework/character/Notification.hpp"
#include "pathfinding/Path.hpp"

namespace kep {

class PathfindingService;
class Seeker;
template <class T>
class TypeBuilder;

class CharacterPathfinder2D : public CharacterAbility {
public:
    struct DebugLine {
        Vec3 from;
        Vec3 to;
        Color color;
    };

    // The destination; none means no destination.
    Ref<Transform> Target;
    // A path point this close counts as passed.
    float DistanceToWaypointThreshold = 1.0f;
    // Keep the path as red lines for the debug view.
    bool DebugDrawPath = false;
    // The points of the last completed path, start first.
    std::vector<Vec3> Waypoints;
    // The point the character heads for.
    int NextWaypointIndex = 0;
    // (next index, point count, distance to the next point), raised when a path arrives.
    Notification<int, int, float> OnPathProgress;

    // None: clears Target and nothing else (the movement input stays as it was). Otherwise sets
    // Target, clears `_reachedDestination` and asks for a path from here to the destination.
    void SetNewDestination(Transform* destination);
    [[nodiscard]] bool ReachedDestination() const { return _reachedDestination; }

    // The completion handler: an error leaves the current path in force.
    void OnPathComplete(const PathPtr& p);

    [[nodiscard]] int WaypointCount() const { return _waypoints; }
    [[nodiscard]] Vec3 Direction() const { return _direction; }
    [[nodiscard]] Vec2 NewMovement() const { return _newMovement; }
    [[nodiscard]] const PathPtr& CurrentPath() const { return path; }
    // What DrawDebugPath drew last, for the debug overlay.
    [[nodiscard]] const std::vector<DebugLine>& DebugLines() const { return _debugLines; }

    void Initialization() override;
    void ProcessAbility() override;

    virtual void MoveController();
    // Asks the Seeker for a path; asynchronous, nothing changes until it arrives. Without a Seeker
    // nothing happens and the current path stays.
    virtual void DeterminePath(Vec3 start, Vec3 end);
    virtual void DrawDebugPath();

    static void Reflect(TypeBuilder<CharacterPathfinder2D>& t);

private:
    // Tells the seeker what a path's arrival reads here, so the service can warm it ahead.
    void WarmOnDelivery(Seeker& s) const;

    // Beside the public fields above: what a path's arrival touches.
    int _waypoints = 0;
    bool _reachedDestination = false;
    PathfindingService* _service = nullptr;  // once a path was asked for; outlives its components
    PathPtr path;
    Vec3 _direction{0.0f, 0.0f, 0.0f};
    Vec2 _newMovement{0.0f, 0.0f};
    Ref<Seeker> seeker;
    std::vector<DebugLine> _debugLines;
};

}  // namespace kep
