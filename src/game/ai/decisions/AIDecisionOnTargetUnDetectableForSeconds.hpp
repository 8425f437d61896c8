#pragma once
// True once the cone of vision on this object has listed no visible target for timeUndetectable
// seconds of game time. The clock restarts on state entry and whenever a Decide finds a target in
// the cone, so the cone is sampled at the brain's decision frequency (and is itself only as fresh
// as its last scan). The brain's target is not consulted: other actions and decisions set it to
// markers that are not things seen. Without a cone the decision is false.
#include "engine/Object.hpp"
#include "framework/ai/AIDecision.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class ConeOfVision2D;

class AIDecisionOnTargetUnDetectableForSeconds : public AIDecision {
  public:
    float timeUndetectable = 1.0f;

    // Taken at initialisation.
    Ref<ConeOfVision2D> _coneOfVision2D;
    // Run-time: game time of state entry or of the last Decide that found a target.
    double _lastTimeDetected = 0.0;

    void Initialization() override;
    void OnEnterState() override;
    bool Decide() override;

    static void Reflect(TypeBuilder<AIDecisionOnTargetUnDetectableForSeconds>& t);
};

}  // namespace kep
