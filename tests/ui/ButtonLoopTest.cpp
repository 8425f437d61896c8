// A button whose action presses the button again, clicked: its action runs once and the press from
// inside it is refused with a warning (it used to recurse until the stack ended).
#include <gtest/gtest.h>

#include "UiFixture.hpp"
#include "engine/Log.hpp"
#include "ui/Button.hpp"
#include "ui/Image.hpp"

namespace kep::uitest {
namespace {

using ButtonLoopTest = UiFixture;

TEST_F(ButtonLoopTest, AButtonThatPressesItselfRunsItsActionOnce) {
    SceneObject& o = Box("Play", 0, 0, 200, 50);
    o.AddComponent<Image>();
    auto& button = o.AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] {
        ++clicks;
        button.Press();
    }, "Play Button.Press()");
    LogCapture log;
    EXPECT_TRUE(Events().ClickOn(o));
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(Events().ClickOn(o));
    Frame();
    EXPECT_EQ(clicks, 2) << "the next click works again";
}

}  // namespace
}  // namespace kep::uitest
