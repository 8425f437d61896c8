// The HUD of a shipped level shows the player's health and follows it.
#include <gtest/gtest.h>

#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "framework/character/Health.hpp"
#include "game/GameTypes.hpp"
#include "ui/ProgressBar.hpp"

namespace kep {
namespace {

// Loads a shipped level into a bare runtime, finds the player by tag and the bar by path, and
// compares the two components. Health is written directly, without any damage, so the only link
// under test is the one from Health to ProgressBar.
TEST(HudScenario, HealthBarFollowsThePlayersHealth) {
    EnsureTypesRegistered();
    Runtime rt(RuntimeOptions{1, ::testing::TempDir() + "kep-hud"});
    ASSERT_GT(RegisterContentScenes(rt.Scenes(), "content"), 0);
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level1"));
    for (int i = 0; i < 3; ++i) rt.Tick(0.02f);
    SceneObject* player = rt.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    Health* health = player->GetComponent<Health>();
    ASSERT_NE(health, nullptr);
    SceneObject* barObject = rt.Find("HUD/HealthPanel/HealthBar");
    ASSERT_NE(barObject, nullptr);
    ProgressBar* bar = barObject->GetComponent<ProgressBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->NormalizedValue(), 1.0f);
    // Half of the maximum must read as 0.5 on the bar's 0 to 1 scale after a single further tick.
    health->SetHealth(health->MaximumHealth / 2);
    rt.Tick(0.02f);
    EXPECT_FLOAT_EQ(bar->NormalizedValue(), 0.5f);
}

}  // namespace
}  // namespace kep
