#pragma once
// Hit points of a character or any damageable object.
//
// - Health starts at min(InitialHealth, MaximumHealth) (set again at Start unless something wrote
//   the health since Awake, so a save loaded early is not overwritten).
// - Damage is refused while CanTakeDamageThisFrame() is false: the component is not active and
//   enabled, Invulnerable is on, the invincibility of an earlier hit still runs, or it is dead.
//   A living health at 0 (a save written at death, then loaded) still takes damage, and dies of it.
// - Invincibility after a hit lasts invincibilityDuration seconds of scaled game time: damage is
//   accepted again from the first frame whose time is at least hit time + duration.
// - Reaching 0 through damage kills. SetHealth never kills: it is a plain write (saves, HUD tests).
// - Kill() runs once until Revive(): the character's condition becomes Dead and its movement
//   stops, OnDeath runs, and a player character raises GameFlowEventType::PlayerDeath.
// - Knockback is not part of Damage (the attacks that hit the player give no direction); pushers
//   call ApplyKnockback, which respects Invulnerable, ImmuneToKnockback and the multiplier.
#include <functional>
#include <vector>

#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "engine/Runtime.hpp"
#include "engine/Vec.hpp"
#include "framework/character/Notification.hpp"
#include "framework/character/TypedDamage.hpp"

namespace kep {

class Character;
class CharacterController2D;
template <class T>
class TypeBuilder;

class Health : public Behaviour {
  public:
    // Run-time state (not designer data): write it through SetHealth.
    float CurrentHealth = 10.0f;
    float MaximumHealth = 10.0f;
    // Clamped to MaximumHealth when applied.
    float InitialHealth = 10.0f;
    bool Invulnerable = false;
    bool ImmuneToKnockback = false;
    float KnockbackForceMultiplier = 1.0f;

    Hook OnHit;
    Hook OnDeath;
    Hook OnRevive;

    // Last accepted hit: total damage (base + typed), direction and instigator.
    float LastDamage = 0.0f;
    Vec3 LastDamageDirection{};
    Ref<SceneObject> LastInstigator;

    // Clamped to 0..MaximumHealth; notifies listeners.
    void SetHealth(float newHealth);
    void ResetHealthToMaxHealth();
    // Adds `amount` up to MaximumHealth; nothing when dead.
    void ReceiveHealth(float amount);

    // Negative amounts count as 0 (damage never heals).
    void Damage(float damage, SceneObject* instigator, float flickerDuration, float invincibilityDuration,
                Vec3 damageDirection, const std::vector<TypedDamage>& typedDamages = {});
    void Kill();
    // Back to life at InitialHealth with the character's condition Normal; nothing unless dead.
    void Revive();

    [[nodiscard]] bool CanTakeDamageThisFrame() const;
    [[nodiscard]] bool IsDead() const { return _dead; }
    // Within the invincibility that followed the last hit.
    [[nodiscard]] bool IsInvincibleAfterHit() const;
    // Within the flicker duration of the last hit (renderers blink the sprite).
    [[nodiscard]] bool IsFlickering() const;

    // Gives the character's controller an impact along `direction` with force * multiplier.
    // Returns false (and does nothing) when invulnerable, immune, without a controller or with
    // a zero direction or force.
    bool ApplyKnockback(Vec2 direction, float force);

    // For the HUD: called with (current, maximum) after every health write.
    int AddHealthChangeListener(std::function<void(float current, float maximum)> listener) {
        return _healthChanged.Add(std::move(listener));
    }
    void RemoveHealthChangeListener(int id) { _healthChanged.Remove(id); }

    [[nodiscard]] Character* OwnerCharacter() const;

    void Awake() override;
    void Start() override;

    static void Reflect(TypeBuilder<Health>& t);

  private:
    void InitializeCurrentHealth();
    [[nodiscard]] double Now() const;

    Notification<float, float> _healthChanged;
    double _invincibleUntil = -1.0;
    double _flickerUntil = -1.0;
    bool _dead = false;
    bool _writtenSinceAwake = false;
};

}  // namespace kep
