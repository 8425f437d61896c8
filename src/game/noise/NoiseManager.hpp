#pragma once
// The one noise manager of a scene: the only way a noise reaches enemies. EmitSound moves the
// "Global Noise Location" marker to the noise and calls the hearing decisions found on every enemy
// collider inside the noise circle; each decision judges distance and loudness itself. Nothing is
// stored: an enemy with several colliders on enemyLayer hears one noise once per collider.
#include "engine/Component.hpp"
#include "engine/Layers.hpp"
#include "engine/Object.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class NoiseManager : public Behaviour {
  public:
    static constexpr const char* kMarkerName = "Global Noise Location";

    // The live manager; empty when there is none (or it was destroyed).
    static Ref<NoiseManager> Instance;

    LayerMask enemyLayer;
    // Run-time: the marker moved to every noise and handed to listeners as its place.
    Ref<Transform> noiseLocation;

    void EmitSound(Vec2 position, float radius, float loudness);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<NoiseManager>& t);

  private:
    Transform& Marker();
};

}  // namespace kep
