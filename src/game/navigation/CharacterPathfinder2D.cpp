/*
 * Steers a character towards a target along paths that arrive asynchronously. SetNewDestination
 * stores the target and requests a path, OnPathComplete installs the result and picks the point to
 * head for, and ProcessAbility feeds the direction to that point into the movement ability.
 * Waypoints, NextWaypointIndex and _reachedDestination link the arrival of a path to the steering,
 * so they must change together.
 */
#include "game/navigation/CharacterPathfinder2D.hpp"

#include "engine/MathUtil.hpp"
#include "engine/Prefetch.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "pathfinding/PathfindingService.hpp"
#include "pathfinding/Seeker.hpp"

namespace kep {
namespace {
constexpr int kInitialWaypoints = 5;
}

void CharacterPathfinder2D::Initialization() {
    CharacterAbility::Initialization();
    // Only the vector is filled; _waypoints stays as it was, which is how DrawDebugPath can tell
    // that no path has arrived.
    Waypoints.assign(kInitialWaypoints, Vec3::Zero());
}

void CharacterPathfinder2D::SetNewDestination(Transform* destination) {
    if (!destination) {
        Target.Reset();
        return;
    }
    Target = destination;
    // Cleared before the request, since the arriving path may set it again at once.
    _reachedDestination = false;
    DeterminePath(GetTransform().Position(), destination->Position());
}

void CharacterPathfinder2D::DeterminePath(Vec3 start, Vec3 end) {
    if (!seeker) seeker = GetComponent<Seeker>();
    Seeker* s = seeker.Get();
    if (!s) return;
    // The callback holds a Ref instead of a bare pointer, because this component may be gone by
    // the time the path arrives.
    s->StartPath(start, end, [self = Ref<CharacterPathfinder2D>(this)](const PathPtr& p) {
        if (CharacterPathfinder2D* pathfinder = self.Get()) pathfinder->OnPathComplete(p);
    });
    if (!_service) _service = PathfindingService::Find(GetRuntime());
    WarmOnDelivery(*s);
}

void CharacterPathfinder2D::WarmOnDelivery(Seeker& s) const {
    // Passes addresses only: the first, middle and last byte of the members from
    // DistanceToWaypointThreshold to path, then the waypoint storage, the transform and the
    // handle's slot. The span follows declaration order, so moving either end member changes what
    // it covers.
    const auto* first = reinterpret_cast<const char*>(&DistanceToWaypointThreshold);
    const auto* last = reinterpret_cast<const char*>(&path + 1) - 1;
    const HandleId handle = Handle();
    s.WarmOnDelivery({first, first + (last - first) / 2, last, Waypoints.data(), &GetTransform(),
                      HandleSlotToWarm(handle)});
}

void CharacterPathfinder2D::OnPathComplete(const PathPtr& p) {
    if (!p || p->error) return;
    // The old path goes to the service to be dropped off this thread; its memory is cold by now.
    if (_service) _service->DropLater(std::move(path));
    // Must come after the hand-over above, which needs the old pointer.
    path = p;
    Waypoints = p->points;
    _waypoints = static_cast<int>(Waypoints.size());
    NextWaypointIndex = 0;
    const Vec3 here = GetTransform().Position();
    // Skips the leading points already within reach. With a threshold of 1 and the character at x
    // = 0, points at x = 0, 0.5 and 1.5 give index 2.
    while (NextWaypointIndex < _waypoints &&
           Distance(here, Waypoints[static_cast<std::size_t>(NextWaypointIndex)]) <= DistanceToWaypointThreshold) {
        ++NextWaypointIndex;
    }
    // Every point within reach: the character already stands at the end of this path. Without this
    // a controller that picks its current waypoint again would wait for an arrival that never comes.
    if (_waypoints > 0 && NextWaypointIndex == _waypoints) _reachedDestination = true;
    if (OnPathProgress.Count() > 0) {
        // Past the last point (everything within reach) the distance is to the last point.
        float distance = 0.0f;
        if (NextWaypointIndex < _waypoints)
            distance = Distance(here, Waypoints[static_cast<std::size_t>(NextWaypointIndex)]);
        else if (_waypoints > 0)
            distance = Distance(here, Waypoints.back());
        OnPathProgress.Notify(NextWaypointIndex, _waypoints, distance);
    }
}

void CharacterPathfinder2D::ProcessAbility() {
    // Without a target this returns before MoveController, so the last movement input is not
    // zeroed here.
    if (!Target || !AbilityAuthorized() || CurrentCondition() != ConditionStates::Normal) return;
    DrawDebugPath();
    MoveController();
}

void CharacterPathfinder2D::MoveController() {
    const int count = static_cast<int>(Waypoints.size());
    // The index equals the count when an arriving path lay wholly within reach, or was empty; the
    // character is then stopped.
    if (!Target || NextWaypointIndex < 0 || NextWaypointIndex >= count) {
        if (_movement) _movement->SetMovement(Vec2::Zero());
        return;
    }
    const Vec3 here = GetTransform().Position();
    const Vec3 next = Waypoints[static_cast<std::size_t>(NextWaypointIndex)];
    _direction = NormalizeOrZero(next - here);
    _newMovement = {_direction.x, _direction.y};
    if (_movement) _movement->SetMovement(_newMovement);
    // Only the last point counts as arrival. Reaching an earlier one does not advance the index;
    // the next path does that.
    if (Distance(here, next) <= DistanceToWaypointThreshold && NextWaypointIndex == count - 1)
        _reachedDestination = true;
}

void CharacterPathfinder2D::DrawDebugPath() {
    if (!DebugDrawPath) return;
    // With debug drawing on, this asks for a path on each call until one with points has arrived.
    if (_waypoints <= 0 && Target) DeterminePath(GetTransform().Position(), Target->Position());
    _debugLines.clear();
    // Starting at 1 pairs each point with the one before it, so five points give four lines and
    // fewer than two give none.
    for (std::size_t i = 1; i < Waypoints.size(); ++i) _debugLines.push_back({Waypoints[i - 1], Waypoints[i], Color::Red()});
}

void CharacterPathfinder2D::Reflect(TypeBuilder<CharacterPathfinder2D>& t) {
    t.Base<CharacterAbility>();
    t.Field("Target", &CharacterPathfinder2D::Target);
    t.Field("DistanceToWaypointThreshold", &CharacterPathfinder2D::DistanceToWaypointThreshold);
    t.Field("DebugDrawPath", &CharacterPathfinder2D::DebugDrawPath);
}

}  // namespace kep
