/*
 * Measures how long the cone has gone without a live target. Decide both answers and keeps the
 * clock: a sighting moves _lastTimeDetected forward, and otherwise the time since then is compared
 * with the limit.
 */
#include "game/ai/decisions/AIDecisionOnTargetUnDetectableForSeconds.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/ai/ConeOfVision2D.hpp"

namespace kep {

void AIDecisionOnTargetUnDetectableForSeconds::Initialization() {
    AIDecision::Initialization();
    _coneOfVision2D = GetComponent<ConeOfVision2D>();
}

void AIDecisionOnTargetUnDetectableForSeconds::OnEnterState() {
    AIDecision::OnEnterState();
    // Without this the gap would run from 0 or from an earlier stay, and the first Decide could
    // already be true.
    _lastTimeDetected = GetRuntime().GetTime().time;
}

bool AIDecisionOnTargetUnDetectableForSeconds::Decide() {
    const ConeOfVision2D* cone = _coneOfVision2D.Get();
    if (!cone) return false;
    const double now = GetRuntime().GetTime().time;
    // Destroyed targets still in the list test as false, so they do not count as sightings.
    const bool seesSomeone =
        std::any_of(cone->VisibleTargets.begin(), cone->VisibleTargets.end(),
                    [](const Ref<Transform>& target) { return static_cast<bool>(target); });
    if (seesSomeone) {
        _lastTimeDetected = now;
        return false;
    }
    // Last seen at 20 s with a limit of 3, this is false at 22.9 and true from 23.
    return now - _lastTimeDetected >= static_cast<double>(timeUndetectable);
}

void AIDecisionOnTargetUnDetectableForSeconds::Reflect(
    TypeBuilder<AIDecisionOnTargetUnDetectableForSeconds>& t) {
    t.Base<AIDecision>();
    t.Field("timeUndetectable", &AIDecisionOnTargetUnDetectableForSeconds::timeUndetectable);
}

}  // namespace kep
