/*
 * Sends an enemy back to its patrol path through the pathfinder. Awake finds the path and creates
 * a marker object, Initialization finds the abilities, and each perform moves the marker to the
 * path's current point and makes it the destination.
 */
#include "game/ai/actions/AIActionPathfindMoveBackToPatrol2D.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/ai/PatrolPath.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"

namespace kep {

void AIActionPathfindMoveBackToPatrol2D::Awake() {
    AIAction::Awake();
    _patrolPath = GetComponentInParent<PatrolPath>(true);
    // The pathfinder is given a Transform while the path yields a bare position, so this object
    // carries that position. A marker already present is kept.
    if (!_patrolTransformPoint) _patrolTransformPoint = GetRuntime().CreateObject(kMarkerName).GetTransform();
}

void AIActionPathfindMoveBackToPatrol2D::Initialization() {
    _characterMovement = enemyai::FindAbility<CharacterMovement>(*this);
    _characterPathfinder2D = enemyai::FindAbility<CharacterPathfinder2D>(*this);
    if (!_characterPathfinder2D) enemyai::WarnMissingPathfinder(*this, "AIActionPathfindMoveBackToPatrol2D");
}

void AIActionPathfindMoveBackToPatrol2D::OnEnterState() {
    AIAction::OnEnterState();
    // Fires once per entry, not on each perform.
    onBackToPatrol.Invoke();
}

void AIActionPathfindMoveBackToPatrol2D::PerformAction() {
    MoveToPatrol();
}

void AIActionPathfindMoveBackToPatrol2D::MoveToPatrol() {
    Transform* marker = _patrolTransformPoint.Get();
    PatrolPath* path = _patrolPath.Get();
    if (!marker || !path) return;
    // Moved before it is handed over, so the pathfinder is given a marker already at the current
    // point.
    marker->SetPosition(path->CurrentPoint());
    if (CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get())
        pathfinder->SetNewDestination(marker);
}

void AIActionPathfindMoveBackToPatrol2D::Reflect(TypeBuilder<AIActionPathfindMoveBackToPatrol2D>& t) {
    t.Base<AIAction>();
    t.Field("onBackToPatrol", &AIActionPathfindMoveBackToPatrol2D::onBackToPatrol);
    t.Operation("MoveToPatrol", &AIActionPathfindMoveBackToPatrol2D::MoveToPatrol);
}

}  // namespace kep
