/*
 * Health writes funnel through SetHealth, which clamps the value and then tells the local
 * listeners and the global broadcast; only the initial fill in Awake and Start bypasses it. Damage
 * records the hit, writes the health and calls Kill when nothing is left. Kill and Revive switch
 * the _dead flag, which gates damage and healing, and carry the change over to the owning
 * character. Listeners and hooks run synchronously inside these calls, so the order of the writes
 * around them matters.
 */
#include "framework/character/Health.hpp"

#include <algorithm>

#include "engine/TypeRegistry.hpp"
#include "framework/GameFlowEvent.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/HealthChangeEvent.hpp"

namespace kep {
namespace {
// Same slack as routine waits, so "duration elapsed" means the same thing everywhere.
constexpr double kTimeSlack = 1e-6;
}  // namespace

double Health::Now() const {
    return GetRuntime().GetTime().time;
}

Character* Health::OwnerCharacter() const {
    if (Character* c = GetComponent<Character>()) return c;
    return GetComponentInParent<Character>(true);
}

void Health::InitializeCurrentHealth() {
    // The inner max keeps the clamp's bounds in order, since std::clamp is undefined when the low
    // bound exceeds the high one. With a maximum of 10, an initial 15 becomes 10; with a maximum
    // of -5, the health is 0.
    CurrentHealth = std::clamp(InitialHealth, 0.0f, std::max(0.0f, MaximumHealth));
}

void Health::Awake() {
    InitializeCurrentHealth();
    _writtenSinceAwake = false;
}

void Health::Start() {
    // Code that built the object may have changed the fields after Awake; a load that already
    // wrote the health wins.
    if (!_writtenSinceAwake) InitializeCurrentHealth();
}

void Health::SetHealth(float newHealth) {
    // Marks the value as deliberate, so that Start does not replace it with InitialHealth.
    _writtenSinceAwake = true;
    CurrentHealth = std::clamp(newHealth, 0.0f, std::max(0.0f, MaximumHealth));
    _healthChanged.Notify(CurrentHealth, MaximumHealth);
    HealthChangeEvent::Trigger(this, CurrentHealth);
}

void Health::ResetHealthToMaxHealth() {
    // This refills the number only: a dead object stays dead until Revive.
    SetHealth(MaximumHealth);
}

void Health::ReceiveHealth(float amount) {
    if (_dead) return;
    SetHealth(std::min(CurrentHealth + std::max(0.0f, amount), MaximumHealth));
}

bool Health::IsInvincibleAfterHit() const {
    // For a hit at 2.0 with a duration of 0.5, damage is refused at 2.49 but accepted at
    // 2.4999995, because the slack absorbs rounding.
    return Now() + kTimeSlack < _invincibleUntil;
}

bool Health::IsFlickering() const {
    return Now() + kTimeSlack < _flickerUntil;
}

bool Health::CanTakeDamageThisFrame() const {
    return IsActiveAndEnabled() && !Invulnerable && !_dead && !IsInvincibleAfterHit();
}

void Health::Damage(float damage, SceneObject* instigator, float flickerDuration, float invincibilityDuration,
                    Vec3 damageDirection, const std::vector<TypedDamage>& typedDamages) {
    if (!CanTakeDamageThisFrame()) return;
    float total = std::max(0.0f, damage);
    // Each part is floored at 0 separately, so a negative one cannot offset the others: base 3
    // with typed 2 and -5 totals 5.
    for (const TypedDamage& typed : typedDamages) total += std::max(0.0f, typed.DamageCaused);

    // The hit is recorded before SetHealth, so health listeners and OnHit can already read it.
    // LastDamage holds the full total, even when it exceeds the health that was left.
    LastDamage = total;
    LastDamageDirection = damageDirection;
    LastInstigator = instigator;
    const double now = Now();
    if (invincibilityDuration > 0.0f) _invincibleUntil = now + invincibilityDuration;
    // A new flicker replaces the running one, and a duration of 0 leaves the running one alone.
    if (flickerDuration > 0.0f) _flickerUntil = now + flickerDuration;

    SetHealth(CurrentHealth - total);
    OnHit.Invoke();
    // The health is read again after OnHit, so a hook that heals above 0 averts the death.
    if (CurrentHealth <= 0.0f) Kill();
}

void Health::Kill() {
    if (_dead) return;
    // Set before any listener runs, so a nested Kill returns at once and ReceiveHealth is refused.
    _dead = true;
    // After a lethal hit the health is already 0, and skipping the write avoids a second
    // notification.
    if (CurrentHealth != 0.0f) SetHealth(0.0f);

    Character* character = OwnerCharacter();
    if (character) {
        character->ConditionState.ChangeState(ConditionStates::Dead);
        character->MovementState.ChangeState(MovementStates::Idle);
        if (CharacterController2D* controller = character->Controller()) {
            controller->ResetMovement();
            controller->ClearImpact();
            controller->StopImmediately();
        }
    }
    // Runs after the character is Dead and halted, so hooks see the finished state. Objects
    // without a character get this hook alone.
    OnDeath.Invoke();
    if (character && character->CharacterType == CharacterTypes::Player) {
        GameFlowEvent::Trigger(GameFlowEventType::PlayerDeath, character);
    }
}

void Health::Revive() {
    if (!_dead) return;
    // Cleared before SetHealth, so its listeners already see a living object.
    _dead = false;
    _invincibleUntil = -1.0;
    _flickerUntil = -1.0;
    SetHealth(InitialHealth);
    if (Character* character = OwnerCharacter())
        character->ConditionState.ChangeState(ConditionStates::Normal);
    OnRevive.Invoke();
}

bool Health::ApplyKnockback(Vec2 direction, float force) {
    // The invincibility that follows a hit is not tested, so a push still works during it.
    if (Invulnerable || ImmuneToKnockback) return false;
    const float strength = force * KnockbackForceMultiplier;
    if (direction == Vec2::Zero() || strength == 0.0f) return false;
    Character* character = OwnerCharacter();
    // An object without a character can still be pushed through a controller of its own.
    CharacterController2D* controller =
        character ? character->Controller() : GetComponent<CharacterController2D>();
    if (!controller) return false;
    controller->Impact(direction, strength);
    return true;
}

void TypedDamage::Reflect(TypeBuilder<TypedDamage>& t) {
    t.Field("DamageType", &TypedDamage::DamageType);
    t.Field("DamageCaused", &TypedDamage::DamageCaused);
}

void Health::Reflect(TypeBuilder<Health>& t) {
    t.Field("MaximumHealth", &Health::MaximumHealth);
    t.Field("InitialHealth", &Health::InitialHealth);
    t.Field("Invulnerable", &Health::Invulnerable);
    t.Field("ImmuneToKnockback", &Health::ImmuneToKnockback);
    t.Field("KnockbackForceMultiplier", &Health::KnockbackForceMultiplier);
    t.Field("OnHit", &Health::OnHit);
    t.Field("OnDeath", &Health::OnDeath);
    t.Field("OnRevive", &Health::OnRevive);
    t.Operation("Kill", &Health::Kill);
    t.Operation("Revive", &Health::Revive);
    t.Operation("ResetHealthToMaxHealth", &Health::ResetHealthToMaxHealth);
    t.Operation("SetHealth", &Health::SetHealth);
    t.Operation("ReceiveHealth", &Health::ReceiveHealth);
}

}  // namespace kep
