#pragma once
// Arrival back at the enemy's post: the character within DistanceToWaypointThreshold (planar) of the
// return action's "Initial Static Point" marker, taken on state entry. Without the return action on
// this object, state entry logs an error and the decision is false.
#include "engine/Object.hpp"
#include "framework/ai/AIDecision.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class AIActionReturnToStaticPosition;
class Character;
class CharacterMovement;
class Transform;

class AIDecisionOnStaticPointReached2D : public AIDecision {
  public:
    static constexpr const char* kMissingActionMessage =
        "Attach the Component AIActionReturnToStaticPosition to this gameobject";

    float DistanceToWaypointThreshold = 0.0f;

    // Taken at initialisation.
    Ref<CharacterMovement> _characterMovement;
    Ref<AIActionReturnToStaticPosition> _returnToStaticPosition;
    // Run-time: the post's marker, taken on state entry.
    Ref<Transform> _initialTransformPoint;

    void Initialization() override;
    void OnEnterState() override;
    bool Decide() override { return TargetReachedLocation(); }
    [[nodiscard]] bool TargetReachedLocation() const;

    static void Reflect(TypeBuilder<AIDecisionOnStaticPointReached2D>& t);

  private:
    Ref<Character> _character;
};

}  // namespace kep
