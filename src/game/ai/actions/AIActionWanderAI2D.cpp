/*
 * Moves an enemy between randomly picked scene points with two countdowns. Initialization gathers
 * the points and picks the first; after that Move does the work on each perform, using _restTimer
 * to decide when to leave a reached point and currentRate to decide when to give the pathfinder
 * its destination. Both keep their values when the state is left, as entry and exit are not
 * overridden here.
 */
#include "game/ai/actions/AIActionWanderAI2D.hpp"

#include "engine/Log.hpp"
#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "game/ai/EnemyPoints.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"

namespace kep {

void AIActionWanderAI2D::Initialization() {
    if (Character* character = enemyai::FindCharacter(*this)) {
        _character = character;
        _controller = character->Controller();
        _orientation2D = character->FindAbility<CharacterOrientation2D>();
        _characterMovement = character->FindAbility<CharacterMovement>();
        _characterPathfinder2D = character->FindAbility<CharacterPathfinder2D>();
    }
    // Emptying the list first means that a repeated initialisation rebuilds it instead of adding
    // the same points twice.
    waypoints.clear();
    for (EnemyPoints* point : GetRuntime().FindObjectsOfType<EnemyPoints>()) waypoints.emplace_back(point);
    if (waypoints.empty()) {
        Log::Warning(GetObject().Path() +
                     ": AIActionWanderAI2D found no EnemyPoints in the scene to wander between");
        return;
    }
    PickWaypoint();
}

// Lists the memory that Move reads: the waypoint array, the character with its transform, and the
// pathfinder. Entries are null where the object was not found.
AIAction::WarmList AIActionWanderAI2D::MemoryToWarm() const {
    const Character* character = _character.Get();
    return {waypoints.data(), character, character ? &character->GetTransform() : nullptr,
            _characterPathfinder2D.Get()};
}

void AIActionWanderAI2D::PerformAction() {
    Move();
}

void AIActionWanderAI2D::Move() {
    if (waypoints.empty()) return;
    EnemyPoints* point = waypoints[static_cast<std::size_t>(currentWaypoint)].Get();
    const float dt = enemyai::FrameTime(*this);
    const Transform& self = _character ? _character->GetTransform() : GetTransform();
    if (point && PlanarDistance(self.Position(), point->GetTransform().Position()) <= stoppingDistance) {
        // The timer runs only within stoppingDistance and is refilled when a point is picked, so
        // the refill is the rest at the next arrival. With restDuration 2 and frames of 0.5
        // seconds, the fourth perform there picks the next point.
        _restTimer -= dt;
        if (_restTimer <= 0.0f) {
            PickWaypoint();
            point = waypoints[static_cast<std::size_t>(currentWaypoint)].Get();
            _restTimer = restDuration;
        }
    }
    // A new pick does not reset this countdown, so the pathfinder gets the new point when the
    // current interval runs out.
    if (currentRate <= 0.0f) {
        if (CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get())
            pathfinder->SetNewDestination(point ? &point->GetTransform() : nullptr);
        currentRate = repathRate;
    } else {
        currentRate -= dt;
    }
}

void AIActionWanderAI2D::PickWaypoint() {
    // The list must not be empty, which both callers check first. The upper bound is the count
    // itself, so the index stays valid only because Range leaves that bound out.
    currentWaypoint = GetRuntime().GetRandom().Range(0, static_cast<int>(waypoints.size()));
}

void AIActionWanderAI2D::Reflect(TypeBuilder<AIActionWanderAI2D>& t) {
    t.Base<AIAction>();
    t.Field("restDuration", &AIActionWanderAI2D::restDuration);
    t.Field("stoppingDistance", &AIActionWanderAI2D::stoppingDistance);
    t.Field("repathRate", &AIActionWanderAI2D::repathRate);
    t.Operation("Move", &AIActionWanderAI2D::Move);
}

}  // namespace kep
