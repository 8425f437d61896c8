/*
 * Finds the player on state entry, then compares positions on each Decide, keeping only the
 * player's reference between calls.
 */
#include "game/ai/decisions/AIDecisionPlayerInRange.hpp"

#include "engine/MathUtil.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/ai/EnemyAiSupport.hpp"

namespace kep {

void AIDecisionPlayerInRange::OnEnterState() {
    AIDecision::OnEnterState();
    if (!_player) _player = enemyai::FindHidingPlayer(*this);
}

bool AIDecisionPlayerInRange::Decide() {
    const Transform* player = _player.Get();
    // Measured from this object's own transform, not a parent character's; without a player the
    // null test makes it false.
    return player &&
           PlanarDistance(GetTransform().Position(), player->Position()) <= minimumDistanceThreshold;
}

void AIDecisionPlayerInRange::Reflect(TypeBuilder<AIDecisionPlayerInRange>& t) {
    t.Base<AIDecision>();
    t.Field("minimumDistanceThreshold", &AIDecisionPlayerInRange::minimumDistanceThreshold);
}

}  // namespace kep
