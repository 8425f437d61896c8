// Menus played without a mouse: the keys a pad or the arrow keys send step between the start
// screen's buttons and Submit presses the one stepped to.
#include <gtest/gtest.h>

#include "ShippedGameFixture.hpp"
#include "engine/SceneManager.hpp"
#include "engine/SceneObject.hpp"
#include "ui/Button.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep {
namespace {

class MenuNavigation : public ShippedGameFixture {
  protected:
    MenuNavigation() : ShippedGameFixture("kep-menu-nav") {}
    void Key(UiKey key) {
        UIEventSystem::Of(*rt).PressKey(key);
        Run(2);
    }
    Button& ButtonAt(const char* path) { return *rt->Find(path)->GetComponent<Button>(); }
};

TEST_F(MenuNavigation, ArrowsStepOverTheDisabledContinueAndSubmitStartsANewGame) {
    ASSERT_FALSE(ButtonAt("Menu/ContinueButton").IsInteractable()) << "no saved game yet";
    Key(UiKey::Down);
    EXPECT_EQ(ButtonAt("Menu/NewGameButton").CurrentState(), SelectionState::Highlighted);
    Key(UiKey::Down);  // past Continue, which cannot be reached while it is off
    EXPECT_EQ(ButtonAt("Menu/SettingsButton").CurrentState(), SelectionState::Highlighted);
    EXPECT_EQ(ButtonAt("Menu/NewGameButton").CurrentState(), SelectionState::Normal);
    Key(UiKey::Up);
    EXPECT_EQ(ButtonAt("Menu/NewGameButton").CurrentState(), SelectionState::Highlighted);
    Key(UiKey::Submit);
    for (int i = 0; i < 300 && rt->Scenes().ActiveSceneName() != "Level1"; ++i) Run(1);
    EXPECT_EQ(rt->Scenes().ActiveSceneName(), "Level1");
}

}  // namespace
}  // namespace kep
