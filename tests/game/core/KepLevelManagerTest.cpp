// The game's level manager starts from the framework settings the game relies on: loading through
// "LoadingScreen", one-second fades, the death-screen and respawn delays, level bounds and player ids.
#include <gtest/gtest.h>

#include "engine/Runtime.hpp"
#include "game/core/KepLevelManager.hpp"

namespace kep {
namespace {

TEST(KepLevelManagerTest, StartsFromTheGamesFrameworkDefaults) {
    Runtime rt;
    auto& lm = rt.CreateObject("LevelManager").AddComponent<KepLevelManager>();
    EXPECT_EQ(lm.LoadingSceneName, "LoadingScreen");
    EXPECT_FLOAT_EQ(lm.IntroFadeDuration, 1.0f);
    EXPECT_FLOAT_EQ(lm.OutroFadeDuration, 1.0f);
    EXPECT_FLOAT_EQ(lm.RespawnDelay, 2.0f);
    EXPECT_FLOAT_EQ(lm.DelayBeforeDeathScreen, 1.0f);
    EXPECT_TRUE(lm.UseLevelBounds);
    EXPECT_TRUE(lm.AutoAttributePlayerIDs);
    EXPECT_TRUE(lm.EnemyCharacters.empty());
    EXPECT_FALSE(lm.forcePlayAtStart);
    // The framework's own manager leaves both off: only the game asks for them.
    auto& plain = rt.CreateObject("Plain").AddComponent<LevelManager>();
    EXPECT_FALSE(plain.UseLevelBounds);
    EXPECT_FALSE(plain.AutoAttributePlayerIDs);
}

}  // namespace
}  // namespace kep
