#pragma once
// True while the player is within minimumDistanceThreshold (planar) of this object. The player (the
// object of the scene's hide ability) is found on the first state entry, and again on later entries
// while it is missing.
#include "engine/Object.hpp"
#include "framework/ai/AIDecision.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Transform;

class AIDecisionPlayerInRange : public AIDecision {
  public:
    float minimumDistanceThreshold = 0.0f;

    // Run-time.
    Ref<Transform> _player;

    void OnEnterState() override;
    bool Decide() override;

    static void Reflect(TypeBuilder<AIDecisionPlayerInRange>& t);
};

}  // namespace kep
