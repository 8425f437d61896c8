#pragma once
// Hits the player (the object tagged "Player") at once on entering the state and again each time
// `attackDelay` has run out, unless the player is hidden. The health's invincibility window
// decides how many of these hits take effect.
#include <vector>

#include "engine/Object.hpp"
#include "framework/ai/AIAction.hpp"
#include "framework/character/TypedDamage.hpp"

namespace kep {

class SceneObject;
class Health;
class CharacterHideAbility;

class AIActionAttackPlayer2D : public AIAction {
  public:
    static constexpr float kFlickerDuration = 1.0f;
    static constexpr float kInvincibilityDuration = 1.0f;

    float damageAmount = 1.0f;
    float attackDelay = 0.3f;
    // A list of typed damage definitions that will be applied on top of the base damage.
    std::vector<TypedDamage> TypedDamages;
    // Run-time.
    float currentDelay = 0.0f;
    bool attackSuccess = false;
    Ref<SceneObject> player;
    Ref<Health> playerHealth;
    Ref<CharacterHideAbility> _playerHideAbility;

    void OnEnterState() override;
    void PerformAction() override;
    [[nodiscard]] bool IsAttackSuccess() const { return attackSuccess; }

    static void Reflect(TypeBuilder<AIActionAttackPlayer2D>& t);
};

}  // namespace kep
