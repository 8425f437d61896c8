// The slot grid follows its inventory, selects by mouse and keyboard, and the screen opens and
// closes on the inventory button with the player held still meanwhile.
#include <gtest/gtest.h>

#include "framework/character/InputManager.hpp"
#include "inventory/InventoryDisplay.hpp"
#include "inventory/InventoryFixture.hpp"
#include "inventory/InventoryInputManager.hpp"
#include "inventory/InventorySlot.hpp"
#include "ui/Canvas.hpp"
#include "ui/Image.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Text.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep {
namespace {

// Sets up a six-slot bag in three columns, the screen that shows it, a player's input component
// and the manager that opens and closes the screen. Tests act through buttons and axes or by
// calling the manager, then compare the selection, the slot texts and the player's input flag.
// With three columns, moving down a row adds 3 to the index.
class InventoryDisplayTest : public test::InventoryFixture {
  protected:
    void SetUp() override {
        bag = &MakeInventory("MainInventory", 6);
        bag->NumberOfColumns = 3;
        SceneObject& canvas = rt.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        screen = &rt.CreateObject("Screen", &canvas);
        screen->SetActive(false);
        display = &screen->AddComponent<InventoryDisplay>();
        RectTransform& rect = screen->AddComponent<RectTransform>();
        rect.anchoredPosition = {0, 0};
        screen->SetActive(true);
        SceneObject& player = rt.CreateObject("Player");
        input = &player.AddComponent<InputManager>();
        SceneObject& managerObject = rt.CreateObject("InventoryInput");
        // Kept inactive until it knows its display and its container, since it closes that screen
        // as it starts.
        managerObject.SetActive(false);
        manager = &managerObject.AddComponent<InventoryInputManager>();
        manager->TargetInventoryDisplay = display;
        manager->InventoryContainer = screen;
        managerObject.SetActive(true);
        Tick();
    }
    // One frame down and one frame up. The release matters: a second press of the same button
    // would otherwise not be seen as new.
    void Press(const char* button) {
        rt.Input().SetButton(button, true);
        Tick();
        rt.Input().SetButton(button, false);
        Tick();
    }
    // Back to zero after a frame, so each push moves the selection by a single cell and the next
    // one counts again.
    void Push(const char* axis, float value) {
        rt.Input().SetAxis(axis, value);
        Tick();
        rt.Input().SetAxis(axis, 0);
        Tick();
    }
    std::string QuantityShown(int i) { return display->SlotAt(i)->QuantityText->text; }

    Inventory* bag = nullptr;
    SceneObject* screen = nullptr;
    InventoryDisplay* display = nullptr;
    InputManager* input = nullptr;
    InventoryInputManager* manager = nullptr;
};

TEST_F(InventoryDisplayTest, SlotsFollowTheInventoryWhileShownAndCatchUpWhenShownAgain) {
    EXPECT_FALSE(screen->ActiveSelf()) << "the screen starts closed";
    // The screen is closed while this happens. Seven batteries fill one stack of 5 and leave 2 for
    // the next slot, and opening must bring the grid up to date.
    bag->AddItem(*ItemOf("Battery"), 7);
    manager->OpenInventory();
    ASSERT_EQ(display->SlotCount(), 6);
    EXPECT_EQ(QuantityShown(0), "5");
    EXPECT_EQ(QuantityShown(1), "2");
    EXPECT_EQ(display->SlotAt(0)->NameText->text, "Battery");
    // Takes the whole second stack. The slot is checked without a frame in between, so the open
    // grid follows the change itself.
    bag->RemoveItem(1, 2);  // while open
    EXPECT_EQ(QuantityShown(1), "");
    EXPECT_FALSE(display->SlotAt(1)->IconImage->Enabled());
}

TEST_F(InventoryDisplayTest, TheScreenOpensOnTheInventoryButtonAndDrivesTheSelection) {
    bag->AddItem(*ItemOf("Battery"), 2);
    // Slot 4 is the middle of the second row, which takes a move along both axes to reach from
    // slot 0.
    bag->MoveItem(0, 4);
    manager->CloseInventory();
    EXPECT_FALSE(screen->ActiveSelf());
    Press("Inventory");
    ASSERT_TRUE(manager->InventoryIsOpen());
    EXPECT_TRUE(screen->ActiveSelf());
    EXPECT_FALSE(input->InputDetectionActive) << "the player stands still";
    EXPECT_EQ(display->SelectedIndex(), 0);

    Push("Horizontal", 1);
    Push("Vertical", -1);  // down a row
    // Right from 0 to 1, then down one row: 1 + 3 = 4.
    EXPECT_EQ(display->SelectedIndex(), 4);
    Push("Horizontal", 1);
    Push("Horizontal", 1);
    // The first push goes from 4 to 5, the end of the row. The second has nowhere to go and does
    // not wrap.
    EXPECT_EQ(display->SelectedIndex(), 5) << "stays inside the grid";
    Push("Horizontal", -1);
    // The selection is back on 4, where the batteries are, so one of the two is used.
    Press("Interact");
    EXPECT_EQ(bag->QuantityAt(4), 1) << "used one";

    Press("Pause");
    EXPECT_FALSE(manager->InventoryIsOpen());
    EXPECT_TRUE(input->InputDetectionActive);
}

TEST_F(InventoryDisplayTest, ClosingOneScreenAsAnotherOpensKeepsThePlayerStill) {
    SceneObject& o = rt.CreateObject("StashInput");
    InventoryInputManager& stash = o.AddComponent<InventoryInputManager>();
    // The button does not open this one, so it is opened by a direct call; a press while it is
    // open still closes it.
    stash.ToggleWithInventoryButton = false;
    stash.OpenInventory();
    Tick();
    Press("Inventory");  // closes the stash, opens the inventory, in either order
    EXPECT_FALSE(stash.InventoryIsOpen());
    EXPECT_TRUE(manager->InventoryIsOpen());
    // The closing screen must not give input back while the other is open, whichever of the two
    // handles the press first.
    EXPECT_FALSE(input->InputDetectionActive);
}

TEST_F(InventoryDisplayTest, ClickingASlotSelectsIt) {
    Press("Inventory");
    UIEventSystem& ui = UIEventSystem::Of(rt);
    ASSERT_TRUE(ui.ClickOn(display->SlotAt(2)->GetObject()));
    Tick();
    EXPECT_EQ(display->SelectedIndex(), 2);
    EXPECT_TRUE(display->SlotAt(2)->Selected());
    // Opening had selected slot 0, so the click must also clear the old selection.
    EXPECT_FALSE(display->SlotAt(0)->Selected());
}

}  // namespace
}  // namespace kep
