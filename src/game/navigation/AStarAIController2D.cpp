/*
 * Sends a character to one random waypoint after another. Awake finds the pathfinder, Start sets
 * the first target, and Update sets another once the pathfinder reports arrival.
 */
#include "game/navigation/AStarAIController2D.hpp"

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"

namespace kep {

void AStarAIController2D::Awake() {
    if (waypoints.empty()) {
        Log::Error("Please Add Waypoints");
        // Leaves characterPathfinder unset, so Start and Update do nothing afterwards, even if
        // waypoints are added later.
        return;
    }
    characterPathfinder = GetComponent<CharacterPathfinder2D>();
}

void AStarAIController2D::Start() { SetPatrolTarget(); }

void AStarAIController2D::Update() {
    if (CharacterPathfinder2D* pathfinder = characterPathfinder.Get(); pathfinder && pathfinder->ReachedDestination())
        SetPatrolTarget();
}

void AStarAIController2D::SetPatrolTarget() {
    if (CharacterPathfinder2D* pathfinder = characterPathfinder.Get())
        pathfinder->SetNewDestination(GetRandomPositionInRoom());
}

Transform* AStarAIController2D::GetRandomPositionInRoom() {
    if (waypoints.empty()) return nullptr;
    // The result is used as an index unchecked, so the upper bound must be exclusive: three
    // waypoints give 0, 1 or 2.
    const int index = GetRuntime().GetRandom().Range(0, static_cast<int>(waypoints.size()));
    return waypoints[static_cast<std::size_t>(index)].Get();
}

void AStarAIController2D::Reflect(TypeBuilder<AStarAIController2D>& t) {
    t.Field("waypoints", &AStarAIController2D::waypoints);
    t.Operation("SetPatrolTarget", &AStarAIController2D::SetPatrolTarget);
}

}  // namespace kep
