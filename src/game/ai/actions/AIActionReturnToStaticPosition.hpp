#pragma once
// Walks the enemy back to its post: the place it stood when the brain started.
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "framework/ai/AIAction.hpp"

namespace kep {

class Transform;
class CharacterMovement;
class CharacterPathfinder2D;

class AIActionReturnToStaticPosition : public AIAction {
  public:
    static constexpr const char* kMarkerName = "Initial Static Point";

    Hook onBackToIdle;
    // The "Initial Static Point" marker, created at initialisation.
    Ref<Transform> _initialTransformPoint;

    void Initialization() override;
    void OnEnterState() override;
    void PerformAction() override;
    virtual void Move();

    static void Reflect(TypeBuilder<AIActionReturnToStaticPosition>& t);

  protected:
    Ref<CharacterMovement> _characterMovement;
    Ref<CharacterPathfinder2D> _characterPathfinder2D;
};

}  // namespace kep
