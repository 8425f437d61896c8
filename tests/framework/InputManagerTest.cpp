/*
 * Feeds raw button and axis values into the runtime's input source and checks what InputManager
 * makes of them. Button states advance with runtime ticks, while PrimaryMovement works from the
 * axes as they are when it is called, so the clamping test needs no tick. Managers in one runtime
 * share that source and choose their names in it by PlayerID. Forced values and the detection
 * switch come between the source and the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "framework/character/InputManager.hpp"

namespace kep {
namespace {

class InputManagerTest : public ::testing::Test {
  protected:
    // PlayerID is written after the component exists, so the manager must not settle its input
    // names at creation.
    InputManager& Make(const std::string& playerID = "Player1") {
        auto& m = rt.CreateObject("Input " + playerID).AddComponent<InputManager>();
        m.PlayerID = playerID;
        return m;
    }
    Runtime rt;
};

using ButtonOf = const InputButton& (*)(const InputManager&);
// The name serves both as the expected button id and as the raw name in the source. button is a
// plain function pointer, which lambdas without captures convert to, so one loop can reach
// different members.
struct ButtonCase {
    const char* name;
    ButtonOf button;
};

TEST_F(InputManagerTest, EveryButtonGoesThroughDownPressedUpOff) {
    const ButtonCase buttons[] = {
        {"Run", [](const InputManager& m) -> const InputButton& { return m.RunButton; }},
        {"Interact", [](const InputManager& m) -> const InputButton& { return m.InteractButton; }},
        {"Crouch", [](const InputManager& m) -> const InputButton& { return m.CrouchButton; }},
        {"Action", [](const InputManager& m) -> const InputButton& { return m.ActionButton; }},
        {"Pause", [](const InputManager& m) -> const InputButton& { return m.PauseButton; }},
        {"Inventory", [](const InputManager& m) -> const InputButton& { return m.InventoryButton; }},
    };
    InputManager& m = Make();
    for (const ButtonCase& c : buttons) {
        SCOPED_TRACE(c.name);
        const InputButton& b = c.button(m);
        EXPECT_EQ(b.ButtonID(), c.name);
        std::vector<ButtonState> seen;
        // Three held frames give Down once and Pressed twice; two released frames give Up once and
        // then Off. The released frames also leave the source clean for the next button.
        for (bool held : {true, true, true, false, false}) {
            rt.Input().SetButton(c.name, held);
            rt.Tick(0.02f);
            seen.push_back(b.State());
        }
        EXPECT_EQ(seen, (std::vector<ButtonState>{ButtonState::Down, ButtonState::Pressed,
                                                  ButtonState::Pressed, ButtonState::Up, ButtonState::Off}));
    }
}

TEST_F(InputManagerTest, OtherPlayersReadPrefixedNames) {
    InputManager& one = Make("Player1");
    InputManager& two = Make("Player2");
    // Player2 reads names with its ID and an underscore in front, while Player1 reads the plain
    // ones.
    rt.Input().SetButton("Player2_Interact", true);
    rt.Input().SetAxis("Player2_Horizontal", -1.0f);
    rt.Input().SetAxis("Vertical", 1.0f);
    rt.Tick(0.02f);
    EXPECT_TRUE(two.InteractButton.IsDown());
    EXPECT_TRUE(one.InteractButton.IsOff());
    EXPECT_EQ(two.PrimaryMovement(), (Vec2{-1.0f, 0.0f}));
    EXPECT_EQ(one.PrimaryMovement(), (Vec2{0.0f, 1.0f}));

    // Renaming the player is picked up on the next read.
    two.PlayerID = "Player1";
    // No tick has run since the rename: the button now resolves to plain Interact, which is not
    // held, and the movement to plain Vertical at 1.
    EXPECT_TRUE(two.InteractButton.IsOff());
    EXPECT_EQ(two.PrimaryMovement(), (Vec2{0.0f, 1.0f}));
}

TEST_F(InputManagerTest, PrimaryMovementIsClampedToLengthOne) {
    // (3, 4) has length 5 and shrinks to (0.6, 0.8), while (0.5, 0) is shorter than 1 and stays.
    // (0, 0) must come back as zero, where dividing by the length would fail.
    struct Case {
        Vec2 axes;
        Vec2 expected;
    };
    const Case cases[] = {
        {{0.5f, 0.0f}, {0.5f, 0.0f}},  // analogue input below 1 is kept
        {{0.0f, -1.0f}, {0.0f, -1.0f}}, {{1.0f, 1.0f}, {0.70710678f, 0.70710678f}},
        {{3.0f, 4.0f}, {0.6f, 0.8f}},   {{0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    InputManager& m = Make();
    for (const Case& c : cases) {
        rt.Input().SetAxis("Horizontal", c.axes.x);
        rt.Input().SetAxis("Vertical", c.axes.y);
        const Vec2 got = m.PrimaryMovement();
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f) << c.axes.x << "," << c.axes.y;
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f) << c.axes.x << "," << c.axes.y;
    }
}

TEST_F(InputManagerTest, DetectionOffSilencesButtonsMovementAndForcedStates) {
    InputManager& m = Make();
    rt.Input().SetButton("Run", true);
    rt.Input().SetAxis("Horizontal", 1.0f);
    // Interact is not held in the source, so Pressed can come from the forced state alone.
    m.InteractButton.ForceState(ButtonState::Pressed);
    m.ForceMovement({0.0f, 2.0f});
    rt.Tick(0.02f);
    EXPECT_TRUE(m.RunButton.IsDown());
    EXPECT_TRUE(m.InteractButton.IsPressed());
    EXPECT_EQ(m.PrimaryMovement(), (Vec2{0.0f, 1.0f})) << "forced movement wins over the axes, clamped";

    // Both forced values are still set here, so this shows that the switch outranks them as well
    // as the held button.
    m.SetInputDetectionActive(false);
    rt.Tick(0.02f);
    EXPECT_TRUE(m.RunButton.IsOff());
    EXPECT_TRUE(m.InteractButton.IsOff());
    EXPECT_EQ(m.PrimaryMovement(), Vec2::Zero());

    m.SetInputDetectionActive(true);
    // Both forced values have to be released before the checks below can see the source again.
    m.InteractButton.ClearForcedState();
    m.ReleaseForcedMovement();
    EXPECT_TRUE(m.RunButton.IsPressed()) << "the source kept tracking the hold meanwhile";
    EXPECT_TRUE(m.InteractButton.IsOff());
    EXPECT_EQ(m.PrimaryMovement(), (Vec2{1.0f, 0.0f}));
}

}  // namespace
}  // namespace kep
