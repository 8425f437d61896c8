#pragma once
// The same hearing test as AIDecisionOnNoiseDetected, measured to the noise manager's marker;
// a confirmed noise latches `confirmed` and raises onTargetDetected (every time, even once latched).
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "framework/ai/AIDecision.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class AINoiseBrain;

class AIDecisionOnNoiseConfirmed : public AIDecision {
  public:
    Hook onTargetDetected;
    bool actionIsActive = false;
    bool confirmed = false;
    Ref<AINoiseBrain> noiseBrainAI;

    void OnNoiseConfirmed(Transform& noiseLocation, float loudness);

    void Initialization() override;
    void OnEnterState() override;
    void OnExitState() override;
    bool Decide() override { return confirmed; }

    static void Reflect(TypeBuilder<AIDecisionOnNoiseConfirmed>& t);
};

}  // namespace kep
