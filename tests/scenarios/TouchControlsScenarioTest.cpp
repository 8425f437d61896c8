// The touch-style controls in a shipped level, played by content/scripts/touch.txt: switched on from
// the pause menu's settings, the stick moves the player, the buttons press what the keyboard would,
// and the controls hide while a dialogue is up and come back after it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "InputScript.hpp"
#include "ScriptPlayer.hpp"
#include "engine/Prefs.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "framework/character/Character.hpp"
#include "framework/hud/TouchControls.hpp"
#include "game/GameTypes.hpp"
#include "inventory/InventoryInputManager.hpp"

namespace kep {
namespace {

constexpr const char* kScript = "content/scripts/touch.txt";
constexpr float kStep = 1.0f / 60.0f;

class TouchControlsScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureTypesRegistered();
        // A data directory of its own: the script switches a setting that is saved.
        dataDir = std::filesystem::path(::testing::TempDir()) / ("kep-touch-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        rt = std::make_unique<Runtime>(RuntimeOptions{1, dataDir});
        ASSERT_GT(RegisterContentScenes(rt->Scenes(), "content"), 0);
        ASSERT_TRUE(rt->Scenes().LoadSceneNow("PowerWing"));
        std::ifstream in(kScript);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto script = app::ParseInputScript(text.str(), kScript, error);
        ASSERT_TRUE(script) << error;
        input = std::make_unique<app::ScriptPlayer>(std::move(*script));
    }
    void TearDown() override {
        rt.reset();
        std::filesystem::remove_all(dataDir);
    }
    // One frame as a headless run plays it: the script, then the touch controls, then the game.
    void RunTo(long last) {
        while (frame < last) {
            ++frame;
            input->BeforeFrame(frame, *rt);
            ASSERT_TRUE(input->Failure().empty()) << input->Failure();
            TouchControls::Feed(*rt);
            rt->Tick(kStep);
        }
    }
    [[nodiscard]] bool PadShown() const {
        const SceneObject* pad = rt->Find("HUD/TouchControls/Pad");
        return pad && pad->ActiveInHierarchy();
    }
    [[nodiscard]] Vec2 PlayerAt() const { return rt->FindWithTag("Player")->GetTransform().Position().xy(); }
    [[nodiscard]] MovementStates Movement() const {
        return rt->FindWithTag("Player")->GetComponent<Character>()->MovementState.CurrentState();
    }

    std::filesystem::path dataDir;
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<app::ScriptPlayer> input;
    long frame = 0;
};

TEST_F(TouchControlsScenario, StickAndButtonsPlayTheLevelAndADialogueHidesThem) {
    RunTo(9);
    EXPECT_FALSE(PadShown()) << "off by default";
    EXPECT_EQ(rt->GetPrefs().GetInt("TouchControls", 0), 0);
    const Vec2 start = PlayerAt();

    RunTo(65);  // switched on in the settings and back in the game
    EXPECT_EQ(rt->GetPrefs().GetInt("TouchControls", 0), 1);
    EXPECT_TRUE(PadShown());
    EXPECT_EQ(PlayerAt(), start) << "nothing moves it before the stick";

    RunTo(140);  // the stick dragged east
    EXPECT_GT(PlayerAt().x - start.x, 1.5f);
    EXPECT_NEAR(PlayerAt().y, start.y, 0.05f);
    EXPECT_EQ(Movement(), MovementStates::Idle) << "the stick let go stops the player";

    RunTo(160);  // the Use button talks to the radio
    const SceneObject* dialogue = rt->Find("HUD/DialogueBox/Panel");
    ASSERT_NE(dialogue, nullptr);
    EXPECT_TRUE(dialogue->ActiveInHierarchy());
    EXPECT_FALSE(PadShown());

    RunTo(265);  // the lines read with E to the end
    EXPECT_FALSE(rt->Find("HUD/DialogueBox/Panel"));
    EXPECT_TRUE(PadShown());

    auto* bag = rt->Find("HUD/InventoryInput")->GetComponent<InventoryInputManager>();
    ASSERT_NE(bag, nullptr);
    RunTo(277);
    EXPECT_TRUE(bag->InventoryIsOpen()) << "Bag opens the inventory";
    RunTo(297);
    EXPECT_FALSE(bag->InventoryIsOpen()) << "and closes it";

    RunTo(301);  // the flashlight's button, tapped: down for one frame, as the key would be
    EXPECT_TRUE(rt->Input().GetButtonDown("Crouch"));
    RunTo(303);
    EXPECT_FALSE(rt->Input().GetButton("Crouch"));

    RunTo(335);  // Run switched on, then steering
    EXPECT_EQ(Movement(), MovementStates::Running);
    RunTo(352);  // Run off again: held no longer
    EXPECT_FALSE(rt->Input().GetButton("Run"));
}

}  // namespace
}  // namespace kep
