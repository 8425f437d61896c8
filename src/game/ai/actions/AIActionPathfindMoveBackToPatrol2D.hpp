#pragma once
// Walks back to the patrol path's current point, through a "Patrol Point" marker kept on it.
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "framework/ai/AIAction.hpp"

namespace kep {

class Transform;
class PatrolPath;
class CharacterMovement;
class CharacterPathfinder2D;

class AIActionPathfindMoveBackToPatrol2D : public AIAction {
  public:
    static constexpr const char* kMarkerName = "Patrol Point";

    Hook onBackToPatrol;
    // Run-time: made when the action is created (awakes).
    Ref<Transform> _patrolTransformPoint;

    void Awake() override;
    void Initialization() override;
    void OnEnterState() override;
    void PerformAction() override;
    void MoveToPatrol();

    static void Reflect(TypeBuilder<AIActionPathfindMoveBackToPatrol2D>& t);

  protected:
    Ref<PatrolPath> _patrolPath;
    Ref<CharacterMovement> _characterMovement;
    Ref<CharacterPathfinder2D> _characterPathfinder2D;
};

}  // namespace kep
