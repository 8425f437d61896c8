/*
 * Turns a confirmed noise into a yes from Decide. OnNoiseConfirmed sets the latch, but only
 * between OnEnterState and OnExitState; both of those clear it, so a noise from an earlier visit
 * to the state cannot count in the next.
 */
#include "game/noise/AIDecisionOnNoiseConfirmed.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/noise/NoiseHearing.hpp"

namespace kep {

void AIDecisionOnNoiseConfirmed::Initialization() {
    AIDecision::Initialization();
    noiseBrainAI = GetComponent<AINoiseBrain>();
    if (!noiseBrainAI) detail::ReportMissingNoiseBrain("AIDecisionOnNoiseConfirmed", GetObject());
}

void AIDecisionOnNoiseConfirmed::OnEnterState() {
    AIDecision::OnEnterState();
    actionIsActive = true;
    confirmed = false;
}

void AIDecisionOnNoiseConfirmed::OnExitState() {
    AIDecision::OnExitState();
    actionIsActive = false;
    confirmed = false;
}

void AIDecisionOnNoiseConfirmed::OnNoiseConfirmed(Transform& noiseLocation, float loudness) {
    if (!actionIsActive) return;
    const AINoiseBrain* brain = noiseBrainAI.Get();
    // Without a noise brain the decision is deaf: nothing latches and no event is raised.
    if (!brain || !detail::Hears(*brain, GetTransform(), noiseLocation.Position(), loudness)) return;
    // Latched before the event, so a listener that asks Decide already gets true.
    confirmed = true;
    onTargetDetected.Invoke();
}

void AIDecisionOnNoiseConfirmed::Reflect(TypeBuilder<AIDecisionOnNoiseConfirmed>& t) {
    t.Base<AIDecision>();
    t.Field("onTargetDetected", &AIDecisionOnNoiseConfirmed::onTargetDetected);
}

}  // namespace kep
