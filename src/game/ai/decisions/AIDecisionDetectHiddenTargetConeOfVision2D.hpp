#pragma once
// Sight through the cone of vision on this object: true while the cone lists a visible target, which
// then becomes the brain's target (the first listed, the nearest). When the cone sees nobody the
// brain's target is cleared, unless SetTargetToNullIfNoneIsFound is off.
#include "engine/Object.hpp"
#include "framework/ai/AIDecision.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class ConeOfVision2D;

class AIDecisionDetectHiddenTargetConeOfVision2D : public AIDecision {
  public:
    bool SetTargetToNullIfNoneIsFound = true;

    // Taken at initialisation; without it the decision is false and leaves the target alone.
    Ref<ConeOfVision2D> _coneOfVision2D;

    void Initialization() override;
    bool Decide() override { return DetectTarget(); }
    virtual bool DetectTarget();

    static void Reflect(TypeBuilder<AIDecisionDetectHiddenTargetConeOfVision2D>& t);
};

}  // namespace kep
