#pragma once
// Stands still facing the way the character faced at start.
#include "engine/Object.hpp"
#include "framework/ai/AIAction.hpp"

namespace kep {

class CharacterOrientation2D;

class AIActionStandIdle2D : public AIAction {
  public:
    void Initialization() override;
    void PerformAction() override;

    static void Reflect(TypeBuilder<AIActionStandIdle2D>& t);

  protected:
    Ref<CharacterOrientation2D> _orientation2D;
};

}  // namespace kep
