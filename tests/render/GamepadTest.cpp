// A game controller's sticks and buttons as the game's named input, beside the keyboard's.
#include <gtest/gtest.h>

#include "Gamepad.hpp"
#include "engine/InputSource.hpp"
#include "engine/Prefs.hpp"
#include "game/flow/KeyBindings.hpp"

namespace kep::app {
namespace {

// One keyboard state is carried through several pad snapshots, so each step shows what the pad may
// replace and what it must leave alone. Each FeedPad is followed by Update before the buttons and
// axes are read.
TEST(GamepadTest, PadButtonsAndTheStickJoinWhatTheKeyboardSet) {
    const Prefs prefs;  // the default pad bindings
    InputSource input;
    input.SetAxis("Horizontal", 1.0f);  // the keyboard holds D
    input.SetButton("Run", true);       // and Shift
    PadState pad;
    pad.buttons[SDL_CONTROLLER_BUTTON_A] = true;
    pad.buttons[SDL_CONTROLLER_BUTTON_START] = true;
    pad.leftX = 0.1f;  // inside the dead zone: the keyboard's axis stands
    // The last argument tells FeedPad whether the UI is taking typed text; it is true only for the
    // `typing` source below.
    FeedPad(pad, input, prefs, false);
    input.Update();
    EXPECT_TRUE(input.GetButton("Interact"));
    EXPECT_TRUE(input.GetButton("Pause"));
    EXPECT_TRUE(input.GetButton("Run")) << "a pad button never releases a key";
    EXPECT_FALSE(input.GetButton("Crouch"));
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);

    pad = {};
    pad.leftX = -0.2f;
    pad.leftY = 0.2f;  // each inside the dead zone, together past it: a diagonal
    pad.leftTrigger = 0.9f;
    FeedPad(pad, input, prefs, false);
    input.Update();
    // The stick's length is about 0.28, enough to pass the dead zone, and both axes arrive
    // unscaled. The pad's -0.2 replaces the keyboard's 1.0 here, where the 0.1 above did not.
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.2f);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.2f);
    EXPECT_TRUE(input.GetButton("Run"));

    pad = {};
    pad.buttons[SDL_CONTROLLER_BUTTON_DPAD_DOWN] = true;
    pad.buttons[SDL_CONTROLLER_BUTTON_B] = true;
    FeedPad(pad, input, prefs, false);
    input.Update();
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -1.0f);
    EXPECT_TRUE(input.GetButton("Crouch")) << "B switches the flashlight";

    // A fresh source, so nothing fed earlier can show through. The pad still holds B and d-pad
    // down, which would give a Vertical of -1 if the pad were fed.
    InputSource typing;
    pad.buttons[SDL_CONTROLLER_BUTTON_A] = true;
    FeedPad(pad, typing, prefs, true);
    typing.Update();
    EXPECT_FALSE(typing.GetButton("Interact")) << "nothing while the UI takes typed text";
    EXPECT_FLOAT_EQ(typing.GetAxis("Vertical"), 0.0f);
}

TEST(GamepadTest, ARebindingTakesEffectAtOnceAndThePressesAreNamed) {
    Prefs prefs;
    ASSERT_EQ(PadBindings::Rebind(prefs, "Interact", "Right Shoulder"), RebindResult::Done);
    PadState pad;
    pad.buttons[SDL_CONTROLLER_BUTTON_RIGHTSHOULDER] = true;
    pad.buttons[SDL_CONTROLLER_BUTTON_A] = true;
    pad.rightTrigger = 0.8f;
    InputSource input;
    FeedPad(pad, input, prefs, false);
    // Presses come from comparing two snapshots: against an empty one everything held is new, and
    // a trigger at 0.8 counts as a button. A is named too, although it no longer interacts.
    ReportPadPresses(pad, PadState{}, input);
    ReportPadPresses(pad, pad, input);  // still held: no new press
    input.Update();
    EXPECT_TRUE(input.GetButton("Interact")) << "on its new button";
    EXPECT_FALSE(input.GetButton("Run"));
    EXPECT_EQ(input.PadButtonsPressed(), (std::vector<std::string>{"A", "Right Shoulder", "Right Trigger"}));

    pad = {};
    pad.buttons[SDL_CONTROLLER_BUTTON_A] = true;
    InputSource again;
    FeedPad(pad, again, prefs, false);
    again.Update();
    EXPECT_FALSE(again.GetButton("Interact")) << "A no longer interacts";
}

}  // namespace
}  // namespace kep::app
