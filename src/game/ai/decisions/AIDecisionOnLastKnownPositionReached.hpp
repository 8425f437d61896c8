#pragma once
// Arrival at the player's last known position. With a brain target (the trace action's "Lost Target"
// marker): the character within DistanceThresholdToTarget of it. Without one, but with a pathfinder
// destination: the character within 1 of that destination. Otherwise false. Distances are planar.
#include "engine/Object.hpp"
#include "framework/ai/AIDecision.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Character;
class CharacterPathfinder2D;

class AIDecisionOnLastKnownPositionReached : public AIDecision {
  public:
    static constexpr float kDestinationReach = 1.0f;

    float DistanceThresholdToTarget = 0.0f;

    // Taken at initialisation.
    Ref<CharacterPathfinder2D> _characterPathfinder2D;

    void Initialization() override;
    bool Decide() override { return CheckIfTargetIsReached(); }
    virtual bool CheckIfTargetIsReached();

    static void Reflect(TypeBuilder<AIDecisionOnLastKnownPositionReached>& t);

  private:
    Ref<Character> _character;
};

}  // namespace kep
