#pragma once
// Arrival at the heard noise: the character within DistanceThresholdToTarget (planar) of the noise
// brain's NoiseTarget marker, which the walk-to-noise action placed. False without a noise brain on
// this object or without its marker.
#include "engine/Object.hpp"
#include "framework/ai/AIDecision.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class AINoiseBrain;
class Character;
class CharacterMovement;
class CharacterPathfinder2D;

class AIDecisionOnNoiseLocationReached2D : public AIDecision {
  public:
    float DistanceThresholdToTarget = 0.0f;

    // Taken at initialisation.
    Ref<AINoiseBrain> _noiseBrain;
    Ref<CharacterMovement> _characterMovement;
    Ref<CharacterPathfinder2D> _characterPathfinder2D;

    void Initialization() override;
    bool Decide() override;

    static void Reflect(TypeBuilder<AIDecisionOnNoiseLocationReached2D>& t);

  private:
    Ref<Character> _character;
};

}  // namespace kep
