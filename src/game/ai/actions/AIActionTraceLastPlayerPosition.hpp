#pragma once
// Walks to where the player was when the trace began, refreshed once `delayToExtendTargetLocation`
// seconds later: the enemy learns where the player went in that time. The "Lost Target" marker is
// made on the first trace and reused by later ones.
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "framework/ai/AIAction.hpp"

namespace kep {

class Transform;
class CharacterMovement;
class CharacterPathfinder2D;

class AIActionTraceLastPlayerPosition : public AIAction {
  public:
    static constexpr const char* kMarkerName = "Lost Target";

    float delayToExtendTargetLocation = 0.0f;
    Hook onTargetLost;
    // Run-time.
    Ref<Transform> _lastKnownPosition;
    Ref<Transform> playerTransform;

    void Initialization() override;
    void OnEnterState() override;
    void OnExitState() override;
    void PerformAction() override;

    virtual void MoveToLastKnownLocation();
    virtual Routine DefineLastKnownLocation();

    static void Reflect(TypeBuilder<AIActionTraceLastPlayerPosition>& t);

  protected:
    Ref<CharacterMovement> _characterMovement;
    Ref<CharacterPathfinder2D> _characterPathfinder2D;

  private:
    RoutineHandle _refresh;
};

}  // namespace kep
