#pragma once
// A timer for giving up on the player: true once game time has passed timeToLoseTarget seconds after
// the state was entered (strictly later). ResetToDefault, for scene events, drops the brain's target
// and the pathfinder's destination and stops the character.
#include "engine/Object.hpp"
#include "framework/ai/AIDecision.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class CharacterMovement;
class CharacterPathfinder2D;

class AIDecisionOnPlayerLocationLost2D : public AIDecision {
  public:
    float timeToLoseTarget = 1.0f;

    // Run-time: the game time after which the player counts as lost; set on state entry.
    double currentTimeToLosingTarget = 0.0;
    // Taken at initialisation: the pathfinder in the parents, the character's movement.
    Ref<CharacterPathfinder2D> _characterPathfinder2D;
    Ref<CharacterMovement> _characterMovement;

    void Initialization() override;
    void OnEnterState() override;
    bool Decide() override;

    void ResetToDefault();

    static void Reflect(TypeBuilder<AIDecisionOnPlayerLocationLost2D>& t);
};

}  // namespace kep
