#pragma once
// Turns towards the heard noise: the direction is fixed on state entry (towards the noise brain's
// marker) and applied every perform, while the pathfinder heads for the marker.
#include "engine/Object.hpp"
#include "engine/Vec.hpp"
#include "framework/ai/AIAction.hpp"

namespace kep {

class AINoiseBrain;
class Character;
class CharacterController2D;
class CharacterOrientation2D;
class CharacterPathfinder2D;

class AIActionFaceToNoiseTargetInRadius2D : public AIAction {
  public:
    void Initialization() override;
    void OnEnterState() override;
    void PerformAction() override;
    virtual void LookAt();

    [[nodiscard]] Vec2 Direction() const { return _direction; }

    static void Reflect(TypeBuilder<AIActionFaceToNoiseTargetInRadius2D>& t);

  protected:
    Ref<CharacterController2D> _controller;
    Ref<Character> _character;
    Ref<CharacterOrientation2D> _orientation2D;
    Ref<CharacterPathfinder2D> _characterPathfinder2D;
    Ref<AINoiseBrain> _noiseBrain;
    Vec2 _direction{1.0f, 0.0f};
};

}  // namespace kep
