/*
 * Sizes a noise circle from its emitter and can switch the circle off after a delay. Start copies
 * radius and duration from the emitter once, so later changes there do not reach the indicator.
 */
#include "game/noise/NoiseCircleIndicator2D.hpp"

#include "engine/Log.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/noise/NoiseEmitter.hpp"

namespace kep {

void NoiseCircleIndicator2D::Start() {
    _noiseEmitter = GetComponentInParent<NoiseEmitter>(true);
    NoiseEmitter* emitter = _noiseEmitter.Get();
    if (!emitter) {
        Log::Warning("NoiseCircleIndicator2D on " + GetObject().Name() +
                     ": no NoiseEmitter on it or its parents");
        return;
    }
    // The scale is a width, not a radius: a noise radius of 3 gives a scale of 6 in x and y.
    const float diameter = 2.0f * emitter->noiseRadius;
    GetTransform().SetLocalScale(Vec3(diameter, diameter, 0.0f));
    disableAfterSecs = emitter->playDuration;
}

void NoiseCircleIndicator2D::OnEnable() {
    if (autoDisable) StartRoutine(DisableAfter(disableAfterSecs));
}

// The delay is taken by value, so a wait already running is not affected by changes to
// disableAfterSecs.
Routine NoiseCircleIndicator2D::DisableAfter(float seconds) {
    co_await Wait(seconds);
    GetObject().SetActive(false);
}

void NoiseCircleIndicator2D::Reflect(TypeBuilder<NoiseCircleIndicator2D>& t) {
    t.Field("autoDisable", &NoiseCircleIndicator2D::autoDisable);
    t.Field("disableAfterSecs", &NoiseCircleIndicator2D::disableAfterSecs);
}

}  // namespace kep
