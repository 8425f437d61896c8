/*
 * Turns the cone's list of visible targets into the brain's target. Initialization keeps the cone,
 * and DetectTarget, run by Decide, writes the brain's Target as a side effect, so merely
 * evaluating this decision changes what other readers of the brain see.
 */
#include "game/ai/decisions/AIDecisionDetectHiddenTargetConeOfVision2D.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/ai/ConeOfVision2D.hpp"

namespace kep {

void AIDecisionDetectHiddenTargetConeOfVision2D::Initialization() {
    AIDecision::Initialization();
    _coneOfVision2D = GetComponent<ConeOfVision2D>();
}

bool AIDecisionDetectHiddenTargetConeOfVision2D::DetectTarget() {
    const ConeOfVision2D* cone = _coneOfVision2D.Get();
    if (!cone || !_brain) return false;
    // A target destroyed since the last scan reads as empty until the cone prunes it: skip it.
    for (const Ref<Transform>& target : cone->VisibleTargets) {
        if (Transform* seen = target.Get()) {
            _brain->Target = seen;
            return true;
        }
    }
    // Also reached when the list holds nothing but destroyed targets, which therefore count the
    // same as an empty list.
    if (SetTargetToNullIfNoneIsFound) _brain->Target.Reset();
    return false;
}

void AIDecisionDetectHiddenTargetConeOfVision2D::Reflect(
    TypeBuilder<AIDecisionDetectHiddenTargetConeOfVision2D>& t) {
    t.Base<AIDecision>();
    t.Field("SetTargetToNullIfNoneIsFound",
            &AIDecisionDetectHiddenTargetConeOfVision2D::SetTargetToNullIfNoneIsFound);
}

}  // namespace kep
