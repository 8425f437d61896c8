/*
 * Drives Health through damage, death, revival, knockback and its notifications in a runtime with
 * a single hero. The fixture builds the hero with its controller and health and counts the hit and
 * death callbacks. Tests advance frames of 0.02 s, strike through Hit, and compare the counters,
 * the character's condition and the recorded broadcasts. A test that strikes runs a frame first,
 * because starting the component sets the current health from its fields. The two probes listen on
 * managers shared by the whole process and stay registered for their own lifetime.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Runtime.hpp"
#include "framework/GameFlowEvent.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/Health.hpp"
#include "framework/character/HealthChangeEvent.hpp"
#include "framework/character/InputManager.hpp"

namespace kep {
namespace {

// Keeps the origin character of PlayerDeath events, so a test can check who died as well as how
// often. As a local of the test body it unregisters before the fixture destroys the hero it points
// to.
struct FlowProbe : GameFlowEventListener {
    FlowProbe() { GameFlowEventManager::AddListener(this); }
    ~FlowProbe() override { GameFlowEventManager::RemoveListener(this); }
    void OnGameFlowEvent(const GameFlowEvent& e) override {
        if (e.EventType == GameFlowEventType::PlayerDeath) deaths.push_back(e.OriginCharacter);
    }
    std::vector<Character*> deaths;
};

// Pairs the health pointer with the new value, so a test sees the source of a change as well as
// the order of changes.
struct HealthProbe : HealthChangeEventListener {
    HealthProbe() { HealthChangeEventManager::AddListener(this); }
    ~HealthProbe() override { HealthChangeEventManager::RemoveListener(this); }
    void OnHealthChangeEvent(const HealthChangeEvent& e) override {
        seen.emplace_back(e.AffectedHealth, e.NewHealth);
    }
    std::vector<std::pair<Health*, float>> seen;
};

// A character without a body: the controller moves the transform, which is all health needs.
class HealthTest : public ::testing::Test {
  protected:
    // object refers into rt, so rt must be declared before it. No frame has run when the
    // constructor ends, which lets a test still change the fields that health starts from.
    HealthTest() : object(rt.CreateObject("Hero")) {
        rt.CreateObject("Input").AddComponent<InputManager>();
        character = &object.AddComponent<Character>();
        character->CharacterType = CharacterTypes::Player;
        controller = &object.AddComponent<CharacterController2D>();
        health = &object.AddComponent<Health>();
        health->OnDeath.Add([this] { ++onDeath; });
        health->OnHit.Add([this] { ++onHit; });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Tick(0.02f);
    }
    // The default of zero invincibility lets two hits land in the same frame, which the death test
    // relies on when it strikes for 4 and then 6.
    void Hit(float amount, float invincibility = 0.0f, std::vector<TypedDamage> typed = {}) {
        health->Damage(amount, nullptr, 0.0f, invincibility, Vec3{}, typed);
    }

    Runtime rt;
    SceneObject& object;
    Character* character;
    CharacterController2D* controller;
    Health* health;
    int onDeath = 0;
    int onHit = 0;
};

TEST_F(HealthTest, StartsFromTheFieldsUnlessSomethingWroteTheHealthFirst) {
    health->MaximumHealth = 20.0f;
    health->InitialHealth = 25.0f;  // clamped to the maximum
    Frames(1);
    EXPECT_FLOAT_EQ(health->CurrentHealth, 20.0f);

    // Added while the runtime is already running and written before its own first frame: starting
    // must keep the 3 and not replace it with InitialHealth.
    SceneObject& loaded = rt.CreateObject("Loaded");
    Health& h = loaded.AddComponent<Health>();
    h.SetHealth(3.0f);  // a save applied before the component started
    Frames(1);
    EXPECT_FLOAT_EQ(h.CurrentHealth, 3.0f);
}

// expectedHealth counts down from 10, the default maximum to which the test resets the health
// before it strikes.
struct HitCase {
    const char* name;
    float damage;
    std::vector<TypedDamage> typed;
    bool invulnerable;
    float expectedHealth;
};

TEST_F(HealthTest, SingleHitsAddTypedDamageNeverHealAndRespectInvulnerable) {
    // Typed damage is added to the plain amount: 10 - (2 + 1.5) = 6.5, and 10 - (0 + 3 + 1) = 6.
    // The negative case sums to -5 and must leave the health at 10, yet it still counts as a hit
    // in onHit.
    const HitCase cases[] = {
        {"plain", 2.0f, {}, false, 8.0f},
        {"typed on top", 2.0f, {{"Poison", 1.5f}}, false, 6.5f},
        {"typed only", 0.0f, {{"Electric", 3.0f}, {"Fire", 1.0f}}, false, 6.0f},
        {"negative never heals", -3.0f, {{"Odd", -2.0f}}, false, 10.0f},
        {"invulnerable", 2.0f, {{"Poison", 1.0f}}, true, 10.0f},
    };
    Frames(1);
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        health->ResetHealthToMaxHealth();
        health->Invulnerable = c.invulnerable;
        const int hitsBefore = onHit;
        Hit(c.damage, 0.0f, c.typed);
        EXPECT_FLOAT_EQ(health->CurrentHealth, c.expectedHealth);
        EXPECT_EQ(onHit - hitsBefore, c.invulnerable ? 0 : 1);
    }
}

// attemptEveryFrames is the spacing of attacks in frames of 0.02 s, so 15 means 0.3 s. With a
// window of 1 s, the attempts at 0.3, 0.6 and 0.9 s after a hit are refused and the one at 1.2 s
// lands. Hits then fall on frames 0, 60 and 120, which makes 3 in 125 frames.
struct InvincibilityCase {
    float invincibility;
    int attemptEveryFrames;
    int frames;
    int expectedHits;
};

class InvincibilityTest : public HealthTest, public ::testing::WithParamInterface<InvincibilityCase> {};

// An attacker tries to hit at a fixed rhythm; hits land only once the invincibility of the last one
// has run out (measured in game time, from the first frame at or after the end).
TEST_P(InvincibilityTest, HitsLandOnlyOutsideTheInvincibilityWindow) {
    const InvincibilityCase c = GetParam();
    // Set before the first tick, so the component starts with it. The busiest case lands 20 hits
    // of 1 point, so 1000 keeps death from cutting the count short.
    health->MaximumHealth = health->InitialHealth = 1000.0f;
    int landed = 0;
    for (int frame = 0; frame < c.frames; ++frame) {
        rt.Tick(0.02f);
        if (frame % c.attemptEveryFrames != 0) continue;
        // Asked before the strike, because a hit that lands opens a new window and would change
        // the answer.
        const bool could = health->CanTakeDamageThisFrame();
        const float before = health->CurrentHealth;
        Hit(1.0f, c.invincibility);
        EXPECT_EQ(could, health->CurrentHealth < before) << "frame " << frame;
        landed += health->CurrentHealth < before ? 1 : 0;
    }
    EXPECT_EQ(landed, c.expectedHits);
}

INSTANTIATE_TEST_SUITE_P(
    Rhythms, InvincibilityTest,
    ::testing::Values(InvincibilityCase{1.0f, 1, 125, 3},     // every frame for 2.5 s: at 0, 1, 2 s
                      InvincibilityCase{0.5f, 1, 125, 5},     // at 0, 0.5, 1, 1.5, 2 s
                      InvincibilityCase{0.0f, 1, 20, 20},     // no invincibility: every attempt lands
                      InvincibilityCase{1.0f, 15, 125, 3},    // the enemy attack: every 0.3 s, 1 s frames
                      InvincibilityCase{0.3f, 15, 125, 9}));  // window equal to the rhythm: all land

TEST_F(HealthTest, DeathHappensOnceSetsDeadStopsMovementAndRaisesPlayerDeath) {
    FlowProbe flow;
    Frames(1);
    // Gives the controller a movement to lose; otherwise the zero checked after death would prove
    // nothing.
    controller->SetMovement({3.0f, 0.0f});
    Hit(4.0f);
    Hit(6.0f);  // to exactly 0
    EXPECT_TRUE(health->IsDead());
    EXPECT_FLOAT_EQ(health->CurrentHealth, 0.0f);
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Dead);
    EXPECT_EQ(controller->CurrentMovement(), Vec2::Zero());
    EXPECT_EQ(onDeath, 1);
    EXPECT_EQ(flow.deaths, std::vector<Character*>{character});

    // Death must refuse both ways in, Damage and Kill, or the callback and the broadcast would run
    // a second time.
    EXPECT_FALSE(health->CanTakeDamageThisFrame());
    Hit(5.0f);
    health->Kill();
    EXPECT_EQ(onDeath, 1);
    EXPECT_EQ(onHit, 2) << "hits on the dead are refused";
    EXPECT_EQ(flow.deaths.size(), 1u);

    // Revive brings back the condition and the full 10 health, and it also makes death possible
    // again, which the following Kill shows.
    health->Revive();
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Normal);
    EXPECT_FLOAT_EQ(health->CurrentHealth, 10.0f);
    health->Kill();
    EXPECT_EQ(flow.deaths.size(), 2u) << "a revived player can die again";
}

TEST_F(HealthTest, AnAIDeathRunsOnDeathButIsNoPlayerDeath) {
    FlowProbe flow;
    // Switching the type from Player to AI takes away the PlayerDeath event; the callback and the
    // Dead condition still come.
    character->CharacterType = CharacterTypes::AI;
    Frames(1);
    Hit(50.0f);
    EXPECT_EQ(onDeath, 1);
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Dead);
    EXPECT_TRUE(flow.deaths.empty());
}

// A save written at the moment of death loads as 0 health on a living player: SetHealth does not
// kill, and the next hit does.
TEST_F(HealthTest, ALivingHealthAtZeroStillTakesTheKillingHit) {
    FlowProbe flow;
    Frames(1);
    health->SetHealth(0.0f);
    EXPECT_FALSE(health->IsDead());
    EXPECT_TRUE(flow.deaths.empty());
    // Damage is allowed because the character is alive, not because health is left. A check on the
    // value alone would leave a player at 0 who could not be killed by hits.
    EXPECT_TRUE(health->CanTakeDamageThisFrame());
    Hit(1.0f);
    EXPECT_TRUE(health->IsDead());
    EXPECT_EQ(flow.deaths.size(), 1u);
}

TEST_F(HealthTest, WritesReachTheHealthListenersAndTheBroadcast) {
    HealthProbe probe;
    std::vector<std::pair<float, float>> hud;
    const int id =
        health->AddHealthChangeListener([&](float current, float max) { hud.emplace_back(current, max); });
    // This frame and the clamped 15 both leave the health at 10, yet the lists hold a single 10.
    // After that 10 - 4 = 6, and -2 becomes 0.
    Frames(1);
    health->SetHealth(15.0f);  // clamped
    Hit(4.0f);
    health->SetHealth(-2.0f);  // clamped, not killed
    EXPECT_EQ(hud, (std::vector<std::pair<float, float>>{{10.0f, 10.0f}, {6.0f, 10.0f}, {0.0f, 10.0f}}));
    EXPECT_EQ(probe.seen,
              (std::vector<std::pair<Health*, float>>{{health, 10.0f}, {health, 6.0f}, {health, 0.0f}}));

    // Removing by id silences this callback alone: hud stays at three entries while the broadcast
    // records a fourth.
    health->RemoveHealthChangeListener(id);
    health->SetHealth(5.0f);
    EXPECT_EQ(hud.size(), 3u);
    EXPECT_EQ(probe.seen.size(), 4u);
}

// impact is the normalised direction times force times multiplier: (0, 2) at force 5 gives (0, 5),
// not (0, 10), and (-1, 0) with multiplier 2 gives (-10, 0). applied is the expected return value,
// which is also false when the direction or the multiplier is zero.
struct KnockbackCase {
    const char* name;
    bool invulnerable;
    bool immune;
    float multiplier;
    Vec2 direction;
    bool applied;
    Vec2 impact;
};

TEST_F(HealthTest, KnockbackGoesThroughTheControllerUnlessInvulnerableOrImmune) {
    const KnockbackCase cases[] = {
        {"plain", false, false, 1.0f, {0.0f, 2.0f}, true, {0.0f, 5.0f}},
        {"multiplied", false, false, 2.0f, {-1.0f, 0.0f}, true, {-10.0f, 0.0f}},
        {"immune", false, true, 1.0f, {1.0f, 0.0f}, false, {}},
        {"invulnerable", true, false, 1.0f, {1.0f, 0.0f}, false, {}},
        {"no direction", false, false, 1.0f, {}, false, {}},
        {"zero multiplier", false, false, 0.0f, {1.0f, 0.0f}, false, {}},
    };
    for (const KnockbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No frame runs between cases, so the impact of the previous one would otherwise still be
        // there and spoil the refused cases.
        controller->ClearImpact();
        health->Invulnerable = c.invulnerable;
        health->ImmuneToKnockback = c.immune;
        health->KnockbackForceMultiplier = c.multiplier;
        EXPECT_EQ(health->ApplyKnockback(c.direction, 5.0f), c.applied);
        EXPECT_EQ(controller->ImpactVelocity(), c.impact);
    }
}

}  // namespace
}  // namespace kep
