// What the on-screen controls feed the input source: a tap is one press, a hold lasts while held, a
// toggle holds until tapped again, and whatever they held is let go when they hide (a panel shown).
#include <gtest/gtest.h>

#include "engine/InputSource.hpp"
#include "engine/Prefs.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/hud/TouchControls.hpp"
#include "ui/Canvas.hpp"
#include "ui/Image.hpp"
#include "ui/RectTransform.hpp"
#include "ui/SafeArea.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep {
namespace {

// Builds a small HUD with a tap button, a toggle button and a dialogue that hides the controls.
// Tests click the buttons through the UI and read the result from the input source, as game code
// would.
class TouchControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt.GetPrefs().SetInt("TouchControls", 1);
        hud.AddComponent<Canvas>();
        area = &hud.AddComponent<SafeArea>();
        touch = &root.AddComponent<TouchControls>();
        touch->controls = &pad;
        // Holds the name of an object: showing "Dialogue" must hide the controls.
        touch->hideWhileShown = {"Dialogue"};
        dialogue.SetActive(false);
        Button(tap, "Interact", false, 100);
        Button(run, "Run", true, 300);
        Frame();
    }
    void Button(SceneObject& o, const char* name, bool toggle, float x) {
        auto& rect = o.AddComponent<RectTransform>();
        // Anchors and pivot share one corner, so the position and size below place the button
        // directly, without depending on its parent's size.
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
        rect.anchoredPosition = {x, 600.0f};
        rect.sizeDelta = {50.0f, 50.0f};
        o.AddComponent<Image>();
        auto& b = o.AddComponent<TouchButton>();
        b.button = name;
        b.toggle = toggle;
    }
    // As a front end runs it: input fed, then the frame.
    void Frame() {
        TouchControls::Feed(rt);
        rt.Tick(0.02f);
    }
    // Only queues the click. It takes a later Frame() for the button to react.
    void Click(SceneObject& o) { UIEventSystem::Of(rt).ClickOn(o); }

    Runtime rt;
    // These references are initialized in declaration order, so the runtime has to come first and
    // each parent before its children.
    SceneObject& hud = rt.CreateObject("HUD");
    SceneObject& root = rt.CreateObject("TouchControls", &hud);
    SceneObject& pad = rt.CreateObject("Pad", &root);
    SceneObject& tap = rt.CreateObject("Use", &pad);
    SceneObject& run = rt.CreateObject("Run", &pad);
    SceneObject& dialogue = rt.CreateObject("Dialogue", &hud);
    SafeArea* area = nullptr;
    TouchControls* touch = nullptr;
    const InputSource& input = rt.Input();
};

TEST_F(TouchControlsTest, ATapIsOnePressAndAToggleHoldsUntilTappedAgain) {
    ASSERT_TRUE(touch->Showing());
    Click(tap);
    // The press passes through two frames: the first delivers the click to the button, the second
    // feeds it to the input source. By the third the button is up again.
    Frame();  // the click lands
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Interact"));
    Frame();
    EXPECT_FALSE(input.GetButton("Interact"));

    Click(run);
    for (int i = 0; i < 3; ++i) Frame();
    // Pressed, not just down: after three frames the toggle is held and no longer counts as a new
    // press.
    EXPECT_EQ(input.GetButtonState("Run"), ButtonState::Pressed);
    Click(run);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(input.GetButton("Run"));
}

TEST_F(TouchControlsTest, HiddenByAPanelOrTheSettingTheyLetGoAndTheBandFollowsTheSettingOnly) {
    EXPECT_FLOAT_EQ(area->bottom, 200.0f) << "room for the controls while the setting is on";
    Click(run);
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(input.GetButton("Run"));

    dialogue.SetActive(true);
    // Nobody taps the toggle here, so only the hiding can have released it.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(touch->Showing());
    EXPECT_FALSE(input.GetButton("Run"));
    EXPECT_FLOAT_EQ(area->bottom, 200.0f) << "the world does not jump under a dialogue";

    dialogue.SetActive(false);
    Frame();
    EXPECT_TRUE(touch->Showing());
    EXPECT_FALSE(input.GetButton("Run")) << "a toggle comes back off";

    rt.GetPrefs().SetInt("TouchControls", 0);
    Frame();
    EXPECT_FALSE(touch->Showing());
    // The band shrinks from 200 to 88 only now that the setting is off; the dialogue left it
    // alone.
    EXPECT_FLOAT_EQ(area->bottom, 88.0f);
}

}  // namespace
}  // namespace kep
