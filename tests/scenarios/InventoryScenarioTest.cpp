// Level1's items played through the input source only (axes, buttons, pointer clicks): picking
// up, the notice, the inventory screen, using an item, taking from the stash, a save point, quitting
// and continuing; then a new game, which empties the run inventory and keeps the stash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/Transform.hpp"
#include "game/GameTypes.hpp"
#include "game/items/ItemDetails.hpp"
#include "game/items/PickupDisplayItem.hpp"
#include "game/items/PickupDisplayer.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryDisplay.hpp"
#include "inventory/InventorySlot.hpp"
#include "ui/Text.hpp"
#include "ui/UIEventSystem.hpp"
#include "ShippedGameFixture.hpp"

namespace kep {
namespace {

namespace fs = std::filesystem;

class InventoryScenario : public ShippedGameFixture {
  protected:
    InventoryScenario() : ShippedGameFixture("kep-inventory-scenario") {}

    void InLevel1After(const char* button) {
        Click(std::string("Menu/") + button);
        for (int i = 0; i < 600 && rt->Scenes().ActiveSceneName() != "Level1"; ++i) Run(1);
        ASSERT_EQ(rt->Scenes().ActiveSceneName(), "Level1");
        Run(40);  // the intro fade
    }
    Inventory& Main() { return *Inventory::Find(*rt, "MainInventory", "Player1"); }
    Inventory& Stash() { return *Inventory::Find(*rt, "StashInventory", "Player1"); }
    PickupDisplayItem* Notice(const std::string& id) {
        auto* displayer = rt->Find("HUD/PickupNotices")->GetComponent<PickupDisplayer>();
        auto it = displayer->Displays().find(id);
        return it == displayer->Displays().end() ? nullptr : it->second.Get();
    }
    // Inactive ones too (Find sees active objects only).
    SceneObject* AnyNamed(const std::string& name) {
        SceneObject* found = nullptr;
        rt->VisitObjects([&](SceneObject& o) {
            if (o.Name() == name) found = &o;
            return found == nullptr;
        });
        return found;
    }
    const std::string& TextAt(const char* path) { return rt->Find(path)->GetComponent<Text>()->text; }

};

TEST_F(InventoryScenario, PickUseTakeFromTheStashSaveQuitContinueAndStartAgain) {
    InLevel1After("NewGameButton");
    ASSERT_EQ(Main().NumberOfFilledSlots(), 0);

    // East along the bottom of the room, over a battery pick-up and a rattle pick-up.
    WalkTo(-0.3f, -2.0f);
    EXPECT_EQ(Main().QuantityOf("Battery"), 3);
    EXPECT_EQ(Main().QuantityOf("Rattle"), 2);
    ASSERT_NE(Notice("Battery"), nullptr);
    EXPECT_EQ(Notice("Battery")->Quantity->text, "3");
    EXPECT_EQ(Notice("Battery")->Name->text, "Battery");
    EXPECT_EQ(rt->Find("HUD/InventoryBar/Slot1")->GetComponent<InventorySlot>()->NameText->text, "Rattle")
        << "the hot bar shows the run inventory";

    // The touch button opens and closes the screen too.
    Click("HUD/InventoryButton");
    EXPECT_TRUE(AnyNamed("InventoryScreen")->ActiveSelf());
    Click("HUD/InventoryButton");
    EXPECT_FALSE(AnyNamed("InventoryScreen")->ActiveSelf());

    // The inventory screen: the rattle in the second slot, used with Interact.
    Press("Inventory");
    ASSERT_TRUE(AnyNamed("InventoryScreen")->ActiveSelf());
    rt->Input().SetAxis("Horizontal", 1);
    Run(2);
    rt->Input().SetAxis("Horizontal", 0);
    Run(20);
    EXPECT_EQ(TextAt("HUD/InventoryScreen/Details/Title"), "Rattle");
    Press("Interact");
    EXPECT_EQ(Main().QuantityOf("Rattle"), 1);
    SceneObject* can = rt->Find("NoiseMaker(Clone)");
    ASSERT_NE(can, nullptr) << "the rattle left its noise maker";
    EXPECT_LT(std::hypot(can->GetTransform().Position().x - PlayerAt().x,
                         can->GetTransform().Position().y - PlayerAt().y), 0.1f);
    Press("Pause");
    EXPECT_FALSE(AnyNamed("InventoryScreen")->ActiveSelf());

    // The stash terminal in the north-west corner: take the keycard.
    WalkTo(-6.0f, 3.0f);
    Press("Interact");
    ASSERT_TRUE(AnyNamed("StashPanel")->ActiveSelf());
    ASSERT_EQ(Stash().QuantityOf("Keycard"), 1);
    Click("HUD/StashPanel/Grid/Slot0");
    Click("HUD/StashPanel/Increase");
    EXPECT_EQ(TextAt("HUD/StashPanel/Count"), "1");
    Click("HUD/StashPanel/Transfer");
    EXPECT_EQ(Main().QuantityOf("Keycard"), 1);
    EXPECT_EQ(Stash().QuantityOf("Keycard"), 0);
    Press("Pause");

    // A save point, then quit and continue.
    WalkTo(-2.0f, 3.0f);
    Press("Interact");
    QuitAndRestart();
    InLevel1After("ContinueButton");
    EXPECT_EQ(Main().QuantityOf("Battery"), 3);
    EXPECT_EQ(Main().QuantityOf("Rattle"), 1);
    EXPECT_EQ(Main().QuantityOf("Keycard"), 1);
    EXPECT_EQ(Stash().QuantityOf("Keycard"), 0);
    EXPECT_EQ(Stash().QuantityOf("Battery"), 6);
    ASSERT_NE(AnyNamed("Battery1"), nullptr);
    EXPECT_FALSE(AnyNamed("Battery1")->ActiveSelf()) << "picked up for good";

    // A new game: the run inventory is empty, the stash as it was left.
    QuitAndRestart();
    InLevel1After("NewGameButton");
    EXPECT_EQ(Main().NumberOfFilledSlots(), 0);
    EXPECT_EQ(Stash().QuantityOf("Keycard"), 0);
    EXPECT_EQ(Stash().QuantityOf("Battery"), 6);
    ASSERT_NE(AnyNamed("Battery1"), nullptr);
    EXPECT_TRUE(AnyNamed("Battery1")->ActiveSelf()) << "a new game puts the pick-ups back";
}

}  // namespace
}  // namespace kep
