#pragma once
// Chases the brain's target, asking for a new path every `repathRate` seconds (the first at once).
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "framework/ai/AIAction.hpp"

namespace kep {

class CharacterMovement;
class CharacterPathfinder2D;

class AIActionPathfinderToPlayer2D : public AIAction {
  public:
    float repathRate = 1.0f;
    Hook onTargetSighted;
    Hook onTargetLost;
    // Run-time: the repath countdown.
    float currentRate = 0.0f;

    void Initialization() override;
    void OnEnterState() override;
    void OnExitState() override;
    void PerformAction() override;
    virtual void MoveToPlayer();

    static void Reflect(TypeBuilder<AIActionPathfinderToPlayer2D>& t);

  protected:
    Ref<CharacterMovement> _characterMovement;
    Ref<CharacterPathfinder2D> _characterPathfinder2D;
};

}  // namespace kep
