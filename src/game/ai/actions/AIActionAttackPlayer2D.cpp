/*
 * Deals repeated damage to the player while the state lasts. Entering the state looks up the
 * target's health and hide ability and zeroes the delay; each perform then either counts the delay
 * down or hits and sets it again.
 */
#include "game/ai/actions/AIActionAttackPlayer2D.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Health.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/player/CharacterHideAbility.hpp"

namespace kep {

void AIActionAttackPlayer2D::OnEnterState() {
    AIAction::OnEnterState();
    currentDelay = 0.0f;
    attackSuccess = false;
    if (!player) player = GetRuntime().FindWithTag("Player");
    if (SceneObject* target = player.Get()) {
        _playerHideAbility = target->GetComponentInChildren<CharacterHideAbility>(true);
        playerHealth = target->GetComponentInChildren<Health>(true);
    }
}

void AIActionAttackPlayer2D::PerformAction() {
    if (currentDelay > 0.0f) {
        // Stops at 0: a delay that ran out while the player hid does not bank time for later hits.
        currentDelay = std::max(0.0f, currentDelay - enemyai::FrameTime(*this));
        return;
    }
    Health* health = playerHealth.Get();
    if (!health) return;
    // Returns before the delay is set, so the hit lands on the first perform after the player
    // shows again.
    if (const CharacterHideAbility* hide = _playerHideAbility.Get(); hide && hide->isHidden) return;
    health->Damage(damageAmount, &GetObject(), kFlickerDuration, kInvincibilityDuration, Vec3::Zero(),
                   TypedDamages);
    currentDelay = attackDelay;
    attackSuccess = true;
}

void AIActionAttackPlayer2D::Reflect(TypeBuilder<AIActionAttackPlayer2D>& t) {
    t.Base<AIAction>();
    t.Field("damageAmount", &AIActionAttackPlayer2D::damageAmount);
    t.Field("attackDelay", &AIActionAttackPlayer2D::attackDelay);
    t.Field("TypedDamages", &AIActionAttackPlayer2D::TypedDamages);
    t.Field("player", &AIActionAttackPlayer2D::player);
}

}  // namespace kep
