#pragma once
// Footsteps felt: on an object with a trigger collider round the enemy, a collider on one of the
// _footStepCollider layers entering that trigger sets _movementDetected; any collider leaving it
// clears the flag, whatever its layer. Initialisation, state entry and state exit clear it too.
#include "engine/Layers.hpp"
#include "framework/ai/AIDecision.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class AIDecisionMovementAlertDetection2d : public AIDecision {
  public:
    LayerMask _footStepCollider;
    // Run-time.
    bool _movementDetected = false;

    void Initialization() override;
    void OnEnterState() override;
    void OnExitState() override;
    bool Decide() override { return _movementDetected; }

    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

    static void Reflect(TypeBuilder<AIDecisionMovementAlertDetection2d>& t);
};

}  // namespace kep
