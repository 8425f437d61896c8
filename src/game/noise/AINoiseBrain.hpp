#pragma once
// The hearing of one enemy, on its AI brain object: how far it hears, the quietest noise it reacts
// to, and its own "Noise Location" marker (where it believes the noise was; the walk-to-noise action
// places it).
#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class AINoiseBrain : public Behaviour {
  public:
    static constexpr const char* kMarkerName = "Noise Location";

    float hearingRadius = 10.0f;
    float threshold = 0.5f;
    // Made at start unless the scene gives one.
    Ref<Transform> NoiseTarget;

    void Start() override;

    static void Reflect(TypeBuilder<AINoiseBrain>& t);
};

}  // namespace kep
