#include "game/ai/actions/AIActionPathfindPatrol2D.hpp"

#include "engine/Log.hpp"
#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"

namespace kep {

void AIActionPathfindPatrol2D::Initialization() {
    // The pathfinder is taken even without waypoints: code may hand the patrol its points later.
    _characterPathfinder2D = enemyai::FindAbility<CharacterPathfinder2D>(*this);
    if (!waypoints.empty()) currentWaypoint = waypoints.front();
}

AIAction::WarmList AIActionPathfindPatrol2D::MemoryToWarm() const {
    const Transform* point = currentWaypoint.Get();
    return {waypoints.data(), point, &GetTransform(), _characterPathfinder2D.Get()};
}

void AIActionPathfindPatrol2D::PerformAction() {
    if (waypoints.empty()) return;
    // Points handed over after initialisation (or a current point destroyed since) start at the first.
    if (!currentWaypoint) currentWaypoint = waypoints.front();
    SetPatrolTarget();
    CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get();
    Transform* point = currentWaypoint.Get();
    if (pathfinder && point && !IsWaiting() &&
        PlanarDistance(GetTransform().Position(), point->Position()) <=
            pathfinder->DistanceToWaypointThreshold) {
        // The routine runs up to its first wait inside StartRoutine, before the handle is known.
        _waitStarting = true;
        _waitRoutine = StartRoutine(GetRandomPositionInRoom());
        _waitStarting = false;
    }
    if (pathfinder && pathfinder->ReachedDestination()) Log::Info("Reached Destination");
}

void AIActionPathfindPatrol2D::OnDisable() {
    // Disabling stops the routine without telling it; a wait that never ends would freeze the patrol.
    _waitRoutine = {};
}

void AIActionPathfindPatrol2D::SetPatrolTarget() {
    if (CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get())
        pathfinder->SetNewDestination(currentWaypoint.Get());
}

Routine AIActionPathfindPatrol2D::GetRandomPositionInRoom() {
    co_await Wait(delay);
    if (!waypoints.empty()) {
        const int index = GetRuntime().GetRandom().Range(0, static_cast<int>(waypoints.size()));
        currentWaypoint = waypoints[static_cast<std::size_t>(index)];
    }
    _waitRoutine = {};
}

void AIActionPathfindPatrol2D::Reflect(TypeBuilder<AIActionPathfindPatrol2D>& t) {
    t.Base<AIAction>();
    t.Field("waypoints", &AIActionPathfindPatrol2D::waypoints);
    t.Field("delay", &AIActionPathfindPatrol2D::delay);
    t.Operation("SetPatrolTarget", &AIActionPathfindPatrol2D::SetPatrolTarget);
}

}  // namespace kep
