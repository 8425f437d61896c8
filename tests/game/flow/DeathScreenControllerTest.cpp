// The death screen's retry and revive on shipped levels, driven through the controller's operations
// (the scenario tests press its buttons).
#include <gtest/gtest.h>

#include <memory>

#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/SceneObject.hpp"
#include "framework/GameEvent.hpp"
#include "framework/character/Health.hpp"
#include "framework/managers/CheckPoint.hpp"
#include "framework/managers/LevelManager.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/DeathScreenController.hpp"
#include "game/flow/KepReviveLevel.hpp"

namespace kep {
namespace {

// Each test loads a shipped scene into a fresh runtime, kills one or more characters through
// Health and ticks past the death before it asks for a retry or a revive. Game time moves only
// through Run, one sixtieth of a second per tick, so every wait is an exact frame count. Load must
// succeed before a test touches the runtime or the controller. Small event listeners watch for
// "Save", because what is saved around a death matters as much as what the player sees.
constexpr float kStep = 1.0f / 60.0f;

// Listens from construction to destruction, so it counts just the saves fired while it is in
// scope; the comparison adds 0 or 1.
struct SaveCounter : GameEventListener {
    SaveCounter() { GameEventManager::AddListener(this); }
    ~SaveCounter() override { GameEventManager::RemoveListener(this); }
    void OnGameEvent(const GameEvent& e) override { saves += e.EventName == "Save"; }
    int saves = 0;
};

class DeathScreenControllerTest : public ::testing::Test {
  protected:
    // A failed ASSERT returns from this function only, not from the test, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop before using a null controller.
    void Load(const char* scene) {
        EnsureTypesRegistered();
        rt = std::make_unique<Runtime>(RuntimeOptions{1, ::testing::TempDir() + "kep-death-screen"});
        ASSERT_GT(RegisterContentScenes(rt->Scenes(), "content"), 0);
        ASSERT_TRUE(rt->Scenes().LoadSceneNow(scene));
        Run(3);
        SceneObject* screen = rt->Find("HUD/DeathScreen");
        ASSERT_NE(screen, nullptr);
        controller = screen->GetComponent<DeathScreenController>();
        ASSERT_NE(controller, nullptr);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) rt->Tick(kStep);
    }
    // Looks the player up by tag on each call, so it also finds the new player after a reload. It
    // gives null without a tagged player or Health, which the tests do not check for.
    [[nodiscard]] Health* PlayerHealth() const {
        SceneObject* p = rt->FindWithTag("Player");
        return p ? p->GetComponent<Health>() : nullptr;
    }

    std::unique_ptr<Runtime> rt;
    DeathScreenController* controller = nullptr;
};

TEST_F(DeathScreenControllerTest, RetryReloadsTheLevelAtTheCheckpointReachedLast) {
    ASSERT_NO_FATAL_FAILURE(Load("Level1"));
    SceneObject* checkpoint = rt->Find("Checkpoints/Checkpoint1");
    ASSERT_NE(checkpoint, nullptr);
    const Vec2 checkpointAt = checkpoint->GetTransform().Position().xy();
    SceneObject* oldPlayer = rt->FindWithTag("Player");
    // The player must start well away from the checkpoint, or ending up within 0.5 of it would
    // prove nothing.
    ASSERT_GT(Distance(oldPlayer->GetTransform().Position().xy(), checkpointAt), 3.0f);
    checkpoint->GetComponent<CheckPoint>()->CharacterEnters(*oldPlayer);
    PlayerHealth()->Kill();
    Run(70);
    ASSERT_TRUE(controller->Showing());
    // Created after the death and before the retry, so it counts saves made by the retry itself.
    SaveCounter counter;
    controller->Retry();
    // The old pointer is only compared here, never dereferenced, since the reload replaces that
    // player.
    auto reloaded = [&] {
        SceneObject* p = rt->FindWithTag("Player");
        return p && p != oldPlayer && rt->Scenes().ActiveSceneName() == "Level1";
    };
    // Waits at most 600 ticks, ten seconds of game time. The loop can also end by running out, so
    // the assertions below check the scene and player again.
    for (int i = 0; i < 600 && !reloaded(); ++i) Run(1);
    Run(5);
    ASSERT_EQ(rt->Scenes().ActiveSceneName(), "Level1");
    SceneObject* player = rt->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player, oldPlayer);
    EXPECT_LT(Distance(player->GetTransform().Position().xy(), checkpointAt), 0.5f)
        << "not at the checkpoint reached before dying";
    EXPECT_FALSE(PlayerHealth()->IsDead());
    EXPECT_FLOAT_EQ(PlayerHealth()->CurrentHealth, PlayerHealth()->MaximumHealth);
    EXPECT_EQ(counter.saves, 0) << "the moment of death was written to the working save";
}

TEST_F(DeathScreenControllerTest, ReviveBringsBackThePlayerNotTheFirstCharacterOfTheScene) {
    // The guard comes before the player in StealthTest, so a look-up by type would find it.
    ASSERT_NO_FATAL_FAILURE(Load("StealthTest"));
    Health* guard = rt->Find("Guard")->GetComponent<Health>();
    ASSERT_NE(guard, nullptr);
    // Both die, so reviving the wrong one would show up as a living guard.
    guard->Kill();
    PlayerHealth()->Kill();
    Run(70);
    controller->Revive();
    EXPECT_FALSE(PlayerHealth()->IsDead());
    EXPECT_TRUE(guard->IsDead());
    EXPECT_FALSE(controller->Showing());
}

TEST_F(DeathScreenControllerTest, ASecondReviveWithinTheInvincibilityEndsItOnTime) {
    ASSERT_NO_FATAL_FAILURE(Load("StealthTest"));
    Health* health = PlayerHealth();
    // The second revive comes 30 + 70 ticks after the first, about 1.67 s, so it overlaps the
    // first's invincibility only while ReviveInvincibility is longer than that.
    for (int i = 0; i < 2; ++i) {
        health->Kill();
        Run(70);
        controller->Revive();
        EXPECT_TRUE(health->Invulnerable);
        Run(30);
    }
    // Half a second has already passed since the last revive, which also covers the fraction lost
    // by the cast.
    Run(static_cast<int>(controller->ReviveInvincibility * 60.0f));
    EXPECT_FALSE(health->Invulnerable) << "the first revive's 'on' was kept as the designer's setting";
    // Revive does nothing for a living player.
    const float before = health->CurrentHealth;
    controller->Revive();
    EXPECT_FALSE(health->Invulnerable);
    EXPECT_FLOAT_EQ(health->CurrentHealth, before);
}

TEST_F(DeathScreenControllerTest, AReviveThatReloadsTheLevelLeavesItWithALivingPlayer) {
    ASSERT_NO_FATAL_FAILURE(Load("StealthTest"));
    struct HealthAtSave : GameEventListener {
        Runtime* rt = nullptr;
        // Stays at -1 if no save is fired, so the final comparison also fails when the save is
        // missing.
        float health = -1.0f;
        HealthAtSave() { GameEventManager::AddListener(this); }
        ~HealthAtSave() override { GameEventManager::RemoveListener(this); }
        void OnGameEvent(const GameEvent& e) override {
            if (e.EventName == "Save") health = rt->FindWithTag("Player")->GetComponent<Health>()->CurrentHealth;
        }
    } atSave;
    atSave.rt = rt.get();
    PlayerHealth()->Kill();
    Run(70);
    KepReviveLevel& revive = rt->CreateObject("Revive").AddComponent<KepReviveLevel>();
    revive.ReviveLevel();
    EXPECT_FLOAT_EQ(atSave.health, PlayerHealth()->InitialHealth) << "the moment of death was saved";
}

}  // namespace
}  // namespace kep
