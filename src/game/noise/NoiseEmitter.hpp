#pragma once
// A source of noise on any scene object (a bumped crate, a device, a dropped noise maker). It emits
// through the scene's NoiseManager once, for a number of seconds, or every frame until stopped;
// designers start it from scene events, or it starts itself on a collision with a listed layer.
//
// States: silent and playing (keepPlaying). A one-frame noise does not change the state. Overlapping
// timed noises share the one flag: the first to end silences the emitter.
#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Layers.hpp"
#include "engine/Routine.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class NoiseEmitter : public Behaviour {
  public:
    enum class NoiseType { Duration = 0, OneFrame = 1, Other = 2 };

    float noiseRadius = 10.0f;
    float noiseLoudness = 1.0f;
    bool useCollision = false;
    LayerMask _collidingLayers;
    NoiseType _noiseType = NoiseType::Duration;
    // Seconds of scaled time a Duration noise lasts.
    float playDuration = 0.0f;
    // Run-time: while set the emitter emits every frame.
    bool keepPlaying = false;
    Hook onNoiseStart;
    Hook onNoiseStop;

    void PlaySoundOneFrame();
    void PlaySoundContinuous();
    void StopSound();
    // A timed noise of playDuration seconds.
    void PlaySoundForDuration();
    // The timed noise itself; start it with StartRoutine.
    Routine PlaySoundForDuration(float duration);

    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter2D(Collider2D& other) override;

    static void Reflect(TypeBuilder<NoiseEmitter>& t);

  private:
    void Emit();

    // Timed routines still waiting; all of them stop when the emitter is disabled.
    int _timedRunning = 0;
    bool _warnedNoManager = false;
};

}  // namespace kep
