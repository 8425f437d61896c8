#pragma once
// True once the character is back at its patrol path's current point: within
// DistanceToWaypointThreshold of it (planar). Pairs with the walk-back-to-patrol action.
#include "engine/Object.hpp"
#include "framework/ai/AIDecision.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Character;
class CharacterMovement;
class CharacterPathfinder2D;
class PatrolPath;

class AIDecisionBackToPatrolPointPathfind2D : public AIDecision {
  public:
    float DistanceToWaypointThreshold = 0.0f;

    // Taken at initialisation: the patrol path on this object, the character's movement and pathfinder.
    Ref<PatrolPath> _patrolPath;
    Ref<CharacterMovement> _characterMovement;
    Ref<CharacterPathfinder2D> _characterPathfinder2D;

    void Initialization() override;
    bool Decide() override { return TargetReachedLocation(); }
    // False without a patrol path.
    [[nodiscard]] bool TargetReachedLocation() const;

    static void Reflect(TypeBuilder<AIDecisionBackToPatrolPointPathfind2D>& t);

  private:
    Ref<Character> _character;
};

}  // namespace kep
