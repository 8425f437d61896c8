#pragma once
// Hearing as an AI decision: the noise manager calls OnNoiseHeard for every noise whose circle
// holds this enemy's collider; the noise counts when this decision's state is current, the noise
// lies within the AINoiseBrain's hearing radius of this object and is at least as loud as its
// threshold (equality passes both). The latch holds until the state is left.
#include "engine/Object.hpp"
#include "engine/Vec.hpp"
#include "framework/ai/AIDecision.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class AINoiseBrain;

class AIDecisionOnNoiseDetected : public AIDecision {
  public:
    // Listening: the decision's state is the brain's current state.
    bool actionIsActive = false;
    bool detected = false;
    // The hearing settings on the same object, taken at initialisation.
    Ref<AINoiseBrain> noiseBrainAI;

    void OnNoiseHeard(Vec2 soundPosition, float loudness);

    void Initialization() override;
    void OnEnterState() override;
    void OnExitState() override;
    bool Decide() override { return detected; }

    static void Reflect(TypeBuilder<AIDecisionOnNoiseDetected>& t);
};

}  // namespace kep
