/*
 * Leads an enemy to a marker that stands for the player's last known position. State entry makes
 * or reuses the marker, sets it as the brain's target, moves it to the player and starts a delayed
 * routine that moves it once more. Performing keeps giving the marker to the pathfinder, so the
 * later move changes the goal without a new target.
 */
#include "game/ai/actions/AIActionTraceLastPlayerPosition.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"

namespace kep {

void AIActionTraceLastPlayerPosition::Initialization() {
    _characterMovement = enemyai::FindAbility<CharacterMovement>(*this);
    _characterPathfinder2D = enemyai::FindAbility<CharacterPathfinder2D>(*this);
    if (!_characterPathfinder2D) enemyai::WarnMissingPathfinder(*this, "AIActionTraceLastPlayerPosition");
}

void AIActionTraceLastPlayerPosition::OnEnterState() {
    AIAction::OnEnterState();
    if (!playerTransform) playerTransform = enemyai::FindHidingPlayer(*this);
    // One marker per action, even while the scene has no player to find.
    if (!_lastKnownPosition) _lastKnownPosition = GetRuntime().CreateObject(kMarkerName).GetTransform();
    // The marker must exist by now, since it becomes the target here and is dereferenced just
    // below. If no player was found it keeps its previous position.
    if (_brain) _brain->Target = _lastKnownPosition;
    if (Transform* player = playerTransform.Get()) _lastKnownPosition->SetPosition(player->Position());
    // A trace refreshes its marker once: a refresh still pending from an earlier trace is dropped.
    if (_refresh) StopRoutine(_refresh);
    _refresh = StartRoutine(DefineLastKnownLocation());
}

// Leaves a pending refresh running: it can still move the marker and fire onTargetLost after the
// state has been left, unless a new entry drops it first. The brain's target also stays on the
// marker.
void AIActionTraceLastPlayerPosition::OnExitState() {
    AIAction::OnExitState();
    if (CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get())
        pathfinder->SetNewDestination(nullptr);
    if (CharacterMovement* movement = _characterMovement.Get()) {
        movement->SetHorizontalMovement(0.0f);
        movement->SetVerticalMovement(0.0f);
    }
}

void AIActionTraceLastPlayerPosition::PerformAction() {
    MoveToLastKnownLocation();
}

void AIActionTraceLastPlayerPosition::MoveToLastKnownLocation() {
    if (CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get())
        pathfinder->SetNewDestination(_lastKnownPosition.Get());
}

Routine AIActionTraceLastPlayerPosition::DefineLastKnownLocation() {
    co_await Wait(delayToExtendTargetLocation);
    // Both references are read after the wait because either object may be destroyed during it.
    // The hook fires even if the marker could not be moved.
    Transform* player = playerTransform.Get();
    Transform* marker = _lastKnownPosition.Get();
    if (player && marker) marker->SetPosition(player->Position());
    // The handle is cleared before the hook, so a listener that starts a new trace does not find
    // this finishing routine in it, and the new handle is not wiped afterwards.
    _refresh = {};
    onTargetLost.Invoke();
}

void AIActionTraceLastPlayerPosition::Reflect(TypeBuilder<AIActionTraceLastPlayerPosition>& t) {
    t.Base<AIAction>();
    t.Field("delayToExtendTargetLocation", &AIActionTraceLastPlayerPosition::delayToExtendTargetLocation);
    t.Field("onTargetLost", &AIActionTraceLastPlayerPosition::onTargetLost);
    t.Operation("MoveToLastKnownLocation", &AIActionTraceLastPlayerPosition::MoveToLastKnownLocation);
}

}  // namespace kep
