#pragma once
// Shows a noise circle: on a child of an emitter, it scales itself so that a sprite one unit across
// covers the emitter's noise radius. With autoDisable it switches its own object off again
// disableAfterSecs after every enabling (designers switch it on, typically from onNoiseStart).
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class NoiseEmitter;

class NoiseCircleIndicator2D : public Behaviour {
  public:
    // Run-time: the nearest emitter on this object or a parent.
    Ref<NoiseEmitter> _noiseEmitter;
    bool autoDisable = false;
    // Replaced at start by the emitter's playDuration.
    float disableAfterSecs = 0.0f;

    void Start() override;
    void OnEnable() override;

    static void Reflect(TypeBuilder<NoiseCircleIndicator2D>& t);

  private:
    Routine DisableAfter(float seconds);
};

}  // namespace kep
