#pragma once
// Walks to where the last noise was when the investigation began: the noise brain's own marker is
// copied from the global noise marker on state entry, so later noises do not redirect the walk.
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "framework/ai/AIAction.hpp"

namespace kep {

class AINoiseBrain;
class CharacterMovement;
class CharacterPathfinder2D;

class AIActionPathfindMoveToNoisePosition2D : public AIAction {
  public:
    Hook onTargetDetected;

    void Initialization() override;
    void OnEnterState() override;
    // Clears the destination only: the last movement input stays.
    void OnExitState() override;
    void PerformAction() override;

    static void Reflect(TypeBuilder<AIActionPathfindMoveToNoisePosition2D>& t);

  protected:
    Ref<AINoiseBrain> _noiseBrain;
    Ref<CharacterMovement> _characterMovement;
    Ref<CharacterPathfinder2D> _characterPathfinder2D;
};

}  // namespace kep
