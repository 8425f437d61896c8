#pragma once
// Stands still facing the way the character faced at start. With turnEvery set it also turns on the
// spot: after turnEvery seconds facing its way it faces turnTo for turnFor seconds, then back, and so
// on; each entry into the state starts with its own way.
#include "engine/Object.hpp"
#include "framework/ai/AIAction.hpp"
#include "framework/character/FacingDirections.hpp"

namespace kep {

class CharacterOrientation2D;

class AIActionStandIdle2D : public AIAction {
  public:
    float turnEvery = 0.0f;  // seconds; 0 never turns
    float turnFor = 2.0f;
    FacingDirections turnTo = FacingDirections::North;

    void Initialization() override;
    void OnEnterState() override;
    void PerformAction() override;

    // Where it faces `elapsed` seconds after the state was entered.
    [[nodiscard]] FacingDirections FacingAfter(double elapsed, FacingDirections initial) const;

    static void Reflect(TypeBuilder<AIActionStandIdle2D>& t);

  protected:
    Ref<CharacterOrientation2D> _orientation2D;
    double _enteredAt = 0.0;
};

}  // namespace kep
