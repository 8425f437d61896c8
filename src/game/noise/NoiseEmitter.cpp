/*
 * Sends noises to the noise manager, as a single shot, continuously or for a set time. The single
 * shot emits directly, while the other two only raise keepPlaying and leave the emitting to
 * Update, once per frame. Collisions can start a noise as well, chosen by _noiseType. The start
 * and stop hooks mark the ends of a noise for listeners.
 */
#include "game/noise/NoiseEmitter.hpp"

#include "engine/Log.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/noise/NoiseManager.hpp"
#include "physics/Collider2D.hpp"

namespace kep {

void NoiseEmitter::Emit() {
    NoiseManager* manager = NoiseManager::Instance.Get();
    if (!manager) {
        // Without a manager nobody can hear anything; say so once rather than every frame.
        if (!_warnedNoManager) {
            Log::Error("NoiseEmitter on " + GetObject().Name() +
                       ": no NoiseManager in the scene, noise not emitted");
            _warnedNoManager = true;
        }
        return;
    }
    const Vec3 p = GetTransform().Position();
    manager->EmitSound(p.xy(), noiseRadius, noiseLoudness);
}

void NoiseEmitter::PlaySoundOneFrame() {
    // Emits here and leaves keepPlaying alone, so a single shot neither starts nor ends a
    // continuous noise.
    Emit();
    onNoiseStart.Invoke();
}

void NoiseEmitter::PlaySoundContinuous() {
    // Stays set until something clears it. The first emission comes from the next Update, not from
    // this call.
    keepPlaying = true;
    onNoiseStart.Invoke();
}

void NoiseEmitter::StopSound() {
    keepPlaying = false;
    onNoiseStop.Invoke();
}

void NoiseEmitter::PlaySoundForDuration() {
    StartRoutine(PlaySoundForDuration(playDuration));
}

Routine NoiseEmitter::PlaySoundForDuration(float duration) {
    // Counts the timed noises that have started but not ended, which lets OnDisable tell them from
    // a continuous noise.
    ++_timedRunning;
    keepPlaying = true;
    onNoiseStart.Invoke();
    co_await Wait(duration);
    --_timedRunning;
    keepPlaying = false;
    onNoiseStop.Invoke();
}

void NoiseEmitter::Update() {
    // Radius, loudness and position are read anew every frame.
    if (keepPlaying) Emit();
}

void NoiseEmitter::OnDisable() {
    // Disabling stops the timed routines before they could end their noise; end it here, or the
    // emitter would play for ever once enabled again.
    if (_timedRunning > 0) {
        // Zeroed outright, because the stopped routines never reach their own decrement. With no
        // timed noise running, keepPlaying is left as it is, so a purely continuous noise resumes
        // on enabling.
        _timedRunning = 0;
        keepPlaying = false;
        onNoiseStop.Invoke();
    }
}

void NoiseEmitter::OnCollisionEnter2D(Collider2D& other) {
    // Both conditions must hold: collisions are switched on, and the other object's layer is in
    // the mask.
    if (!useCollision || !_collidingLayers.Contains(other.GetObject().Layer())) return;
    switch (_noiseType) {
        case NoiseType::Duration:
            PlaySoundForDuration();
            break;
        case NoiseType::OneFrame:
            PlaySoundOneFrame();
            break;
        // Collisions make no noise with this type; the emitter then sounds only when one of its
        // operations is called.
        case NoiseType::Other:
            break;
    }
}

void NoiseEmitter::Reflect(TypeBuilder<NoiseEmitter>& t) {
    t.Field("noiseRadius", &NoiseEmitter::noiseRadius);
    t.Field("noiseLoudness", &NoiseEmitter::noiseLoudness);
    t.Field("useCollision", &NoiseEmitter::useCollision);
    t.Field("_collidingLayers", &NoiseEmitter::_collidingLayers);
    t.Field("_noiseType", &NoiseEmitter::_noiseType);
    t.Field("playDuration", &NoiseEmitter::playDuration);
    t.Field("onNoiseStart", &NoiseEmitter::onNoiseStart);
    t.Field("onNoiseStop", &NoiseEmitter::onNoiseStop);
    t.Operation("PlaySoundOneFrame", &NoiseEmitter::PlaySoundOneFrame).Raises({"onNoiseStart"});
    t.Operation("PlaySoundContinuous", &NoiseEmitter::PlaySoundContinuous).Raises({"onNoiseStart"});
    t.Operation("StopSound", &NoiseEmitter::StopSound).Raises({"onNoiseStop"});
    // The cast picks the overload without arguments, since the name alone is ambiguous with the
    // routine that takes a duration.
    t.Operation("PlaySoundForDuration",
                static_cast<void (NoiseEmitter::*)()>(&NoiseEmitter::PlaySoundForDuration));
}

}  // namespace kep
