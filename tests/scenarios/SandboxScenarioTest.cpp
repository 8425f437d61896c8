// The shipped Sandbox scene, driven only through the input source, as a player would.
#include <gtest/gtest.h>

#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/Health.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"
#include "game/GameTypes.hpp"
#include "game/core/KepLevelManager.hpp"
#include "render/Camera.hpp"

namespace kep {
namespace {

class SandboxScenario : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 50.0f;

    void SetUp() override {
        EnsureTypesRegistered();
        ASSERT_GT(RegisterContentScenes(rt.Scenes(), "content"), 0);
        ASSERT_TRUE(rt.Scenes().LoadSceneNow("Sandbox"));
        player = rt.FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        character = player->GetComponent<Character>();
        ASSERT_NE(character, nullptr);
        Run(1);
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) rt.Tick(kDt);
    }
    Vec3 Pos() const { return player->GetTransform().Position(); }
    void Walk(float x, float y) {
        rt.Input().SetAxis("Horizontal", x);
        rt.Input().SetAxis("Vertical", y);
    }
    void Press(const char* button) {
        rt.Input().SetButton(button, true);
        Run(1);
        rt.Input().SetButton(button, false);
        Run(1);
    }

    Runtime rt;
    SceneObject* player = nullptr;
    Character* character = nullptr;
};

TEST_F(SandboxScenario, WalksRunsAndStopsAtTheWall) {
    const Vec3 start = Pos();
    Walk(1, 0);
    Run(25);  // half a second at walk speed 4
    EXPECT_NEAR(Pos().x - start.x, 2.0f, 0.3f);
    EXPECT_EQ(character->MovementState.CurrentState(), MovementStates::Walking);

    rt.Input().SetButton("Run", true);
    const Vec3 beforeRun = Pos();
    Run(25);  // half a second at run speed 8, stopping short of the crates
    EXPECT_NEAR(Pos().x - beforeRun.x, 4.0f, 0.4f);
    EXPECT_EQ(character->MovementState.CurrentState(), MovementStates::Running);
    rt.Input().SetButton("Run", false);

    // Straight down into the bottom wall (its inner face is at y = -4).
    Walk(0, -1);
    Run(150);
    EXPECT_GT(Pos().y, -4.0f);
    EXPECT_LT(Pos().y, -3.4f);

    Walk(0, 0);
    Run(5);
    EXPECT_EQ(character->MovementState.CurrentState(), MovementStates::Idle);

    // The level's bounds are its map, and hold the scene's own player.
    auto* level = KepLevelManager::Current();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->UseLevelBounds);
    EXPECT_EQ(level->Bounds.Clamp(Pos().xy()), Pos().xy());
    EXPECT_EQ(level->Bounds.Clamp({-9.0f, 6.0f}), (Vec2{-8.0f, 5.0f})) << "the map's corner";
    ASSERT_EQ(level->Players.size(), 1u);
    EXPECT_EQ(level->Players.front().Get(), character);
    // The room is smaller than the camera's view: the camera stays on its middle, not on the player.
    Camera* camera = Camera::Main(rt);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetTransform().Position().xy(), (Vec2{0.0f, 0.0f}));
}

TEST_F(SandboxScenario, FrozenPlayerIgnoresInputUntilUnfrozen) {
    character->Freeze();
    const Vec3 start = Pos();
    Walk(1, 0);
    Run(25);
    EXPECT_NEAR(Pos().x, start.x, 0.01f);
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Frozen);
    character->UnFreeze();
    Run(25);
    EXPECT_GT(Pos().x, start.x + 1.0f);
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Normal);
}

TEST_F(SandboxScenario, ZoneHonoursItsUseCountAndDelay) {
    auto* zone = rt.Find("Zones/TriggerArea")->GetComponent<ButtonActivatedZone>();
    ASSERT_NE(zone, nullptr);
    // From (-5, -2) up past the crates and the pillar, then right into the zone at (5, 2).
    Walk(0, 1);
    for (int i = 0; i < 200 && Pos().y < 3.0f; ++i) Run(1);
    Walk(1, 0);
    for (int i = 0; i < 300 && Pos().x < 5.0f; ++i) Run(1);
    Walk(0, 0);
    ASSERT_GE(Pos().x, 5.0f);
    Run(2);
    EXPECT_TRUE(zone->Prompt().visible);

    Press("Interact");
    EXPECT_EQ(zone->NumberOfActivations(), 1);
    Press("Interact");  // within the one-second delay: refused
    EXPECT_EQ(zone->NumberOfActivations(), 1);
    Run(50);
    Press("Interact");
    EXPECT_EQ(zone->NumberOfActivations(), 2);
    Run(50);
    Press("Interact");  // no activations left
    EXPECT_EQ(zone->NumberOfActivations(), 2);
}

}  // namespace
}  // namespace kep
