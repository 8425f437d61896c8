#pragma once
// A transition that never fires: a placeholder that keeps a state until another decision moves it.
// It still asks for the character's pathfinder and warns when there is none.
#include "engine/Object.hpp"
#include "framework/ai/AIDecision.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class CharacterPathfinder2D;

class AIDecisionHaltOnTargetLostConeSight : public AIDecision {
  public:
    // Taken at initialisation.
    Ref<CharacterPathfinder2D> _characterPathfinder2D;

    void Initialization() override;
    bool Decide() override { return TargetReachedLocation(); }
    [[nodiscard]] bool TargetReachedLocation() const { return false; }

    static void Reflect(TypeBuilder<AIDecisionHaltOnTargetLostConeSight>& t);
};

}  // namespace kep
