/*
 * Latches a heard noise for Decide to return. Initialization fetches the hearing settings,
 * entering the state opens the latch for setting, and leaving it closes and clears it.
 */
#include "game/noise/AIDecisionOnNoiseDetected.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/noise/NoiseHearing.hpp"

namespace kep {

void AIDecisionOnNoiseDetected::Initialization() {
    AIDecision::Initialization();
    noiseBrainAI = GetComponent<AINoiseBrain>();
    if (!noiseBrainAI) detail::ReportMissingNoiseBrain("AIDecisionOnNoiseDetected", GetObject());
}

void AIDecisionOnNoiseDetected::OnEnterState() {
    AIDecision::OnEnterState();
    actionIsActive = true;
    detected = false;
}

void AIDecisionOnNoiseDetected::OnExitState() {
    AIDecision::OnExitState();
    actionIsActive = false;
    detected = false;
}

void AIDecisionOnNoiseDetected::OnNoiseHeard(Vec2 soundPosition, float loudness) {
    if (!actionIsActive) return;
    const AINoiseBrain* brain = noiseBrainAI.Get();
    // A missing brain was reported at initialisation, so here the noise is just dropped.
    if (!brain || !detail::Hears(*brain, GetTransform(), soundPosition, loudness)) return;
    Log::Info("Noise Detected");
    // Nothing is raised here; the result shows only through Decide, until the state is left or
    // entered again.
    detected = true;
}

void AIDecisionOnNoiseDetected::Reflect(TypeBuilder<AIDecisionOnNoiseDetected>& t) {
    t.Base<AIDecision>();
}

}  // namespace kep
