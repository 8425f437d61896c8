// The run inventory, the stash and its panel: saving tiers, rewards stacked by force, transfers.
#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "framework/GameEvent.hpp"
#include "game/GameTypes.hpp"
#include "game/items/InventoryKep.hpp"
#include "game/items/PermanentInventoryKep.hpp"
#include "game/items/RemoveItemByIDInventory.hpp"
#include "game/items/StashInventoryHandler.hpp"
#include "inventory/InventoryDisplay.hpp"
#include "inventory/InventoryFixture.hpp"
#include "inventory/InventorySlot.hpp"
#include "ui/Button.hpp"
#include "ui/Canvas.hpp"
#include "ui/Text.hpp"

namespace kep {
namespace {

using test::Layout;

class GameInventoriesTest : public test::InventoryFixture {
  protected:
    GameInventoriesTest() { EnsureTypesRegistered(); }

    // Builds an inventory on an object that is switched off, so the slot count is already set when
    // the object is activated. Setting it afterwards would come too late for whatever runs on
    // activation.
    template <class T>
    T& Make(const std::string& name, int slots) {
        SceneObject& o = rt.CreateObject(name);
        o.SetActive(false);
        T& inventory = o.AddComponent<T>();
        inventory.NumberOfSlots = slots;
        o.SetActive(true);
        return inventory;
    }
    // The folder is "Memory" for the working copy or "Disk" for the committed one. Looking at the
    // files themselves shows which tier was written, which the live inventory can't tell.
    bool Exists(const char* folder, const std::string& file) {
        return std::filesystem::exists(Dir() / "data" / "MMData" / folder / file);
    }
};

TEST_F(GameInventoriesTest, RunInventoryFollowsTheSaveLifecycle) {
    auto& main = Make<InventoryKep>("MainInventory", 3);
    main.AddItem(*ItemOf("Battery"), 3);
    GameEvent::Trigger("Save");
    EXPECT_TRUE(Exists("Memory", "MainInventory_Player1.inventory"));
    // These three calls leave the committed copy as the sole source: it is written, the working
    // copy is removed, and the live slots are emptied. The three batteries after Load can then
    // come from nowhere else.
    main.SaveInventoryToDisk();
    main.ResetSavedInventoryFromMemory();
    main.EmptyInventory();
    GameEvent::Trigger("Load");
    EXPECT_EQ(Layout(main), "Battery x3 | - | -") << "the committed copy when the working one is gone";

    // Writes the working copy again, so that DeleteFromMemory has a file to remove. The Disk file
    // checked next must survive that removal.
    GameEvent::Trigger("Save");
    GameEvent::Trigger("DeleteFromMemory");
    EXPECT_FALSE(Exists("Memory", "MainInventory_Player1.inventory"));
    EXPECT_TRUE(Exists("Disk", "MainInventory_Player1.inventory"));

    // Reset goes further than DeleteFromMemory: it empties the live slots and removes the
    // committed file too.
    GameEvent::Trigger("Reset");
    EXPECT_EQ(Layout(main), "- | - | -");
    EXPECT_FALSE(Exists("Disk", "MainInventory_Player1.inventory"));
}

TEST_F(GameInventoriesTest, ANewGameEmptiesTheRunInventoryAndKeepsTheStash) {
    auto& main = Make<InventoryKep>("MainInventory", 3);
    auto& stash = Make<PermanentInventoryKep>("StashInventory", 3);
    main.AddItem(*ItemOf("Medkit"), 1);
    stash.AddItem(*ItemOf("Battery"), 4);
    GameEvent::Trigger("Save");
    // Save alone fills the working tier; this second event commits it. The stash needs that commit
    // to have something to come back from.
    GameEvent::Trigger("SaveToDisk");
    // Emptied by hand, so the four batteries seen after Reset must have been read back and can't
    // simply have stayed in the slots.
    stash.EmptyInventory();
    GameEvent::Trigger("Reset");
    EXPECT_EQ(Layout(main), "- | - | -");
    EXPECT_EQ(Layout(stash), "Battery x4 | - | -") << "reloaded from PermanentData";
}

// A transfer, a level exit and a quit: nothing may be lost from both.
TEST_F(GameInventoriesTest, StashAndRunInventoryGoBackToTheSavePointTogether) {
    auto battery = ItemOf("Battery");
    {
        auto& main = Make<InventoryKep>("MainInventory", 3);
        auto& stash = Make<PermanentInventoryKep>("StashInventory", 3);
        stash.AddItem(*battery, 5);
        GameEvent::Trigger("Save");
        GameEvent::Trigger("SaveToDisk");  // a save point: stash 5, main nothing

        EXPECT_EQ(main.AddItem(*battery, 3), 3);  // a transfer of 3
        EXPECT_EQ(stash.RemoveItemByID("Battery", 3), 3);
        // The working files now hold the state after the transfer, main 3 and stash 2, while the
        // committed ones still hold 0 and 5.
        GameEvent::Trigger("Save");  // the level exit
        rt.Destroy(main.GetObject());
        rt.Destroy(stash.GetObject());
        // Lets the destruction take effect before new objects with the same names are made.
        Tick();
    }
    SaveLoadManager::DeleteSaveFolder("Memory/");  // quitting drops the working folder
    // Same names and slot counts as before, so that Load finds the files the first pair left
    // behind.
    auto& main = Make<InventoryKep>("MainInventory", 3);
    auto& stash = Make<PermanentInventoryKep>("StashInventory", 3);
    GameEvent::Trigger("Load");
    // The sum catches a rollback of one side alone. With only the stash going back there would be
    // 3 + 5 = 8, and with only the run inventory going back 0 + 2 = 2.
    EXPECT_EQ(main.QuantityOf("Battery") + stash.QuantityOf("Battery"), 5);
    EXPECT_EQ(stash.QuantityOf("Battery"), 5);
}

// A reward granted between the transfer and the quit is committed on its own.
TEST_F(GameInventoriesTest, ARewardAfterATransferCommitsTheRewardNotTheTransfer) {
    auto battery = ItemOf("Battery");
    auto medkit = ItemOf("Medkit");
    {
        auto& main = Make<InventoryKep>("MainInventory", 3);
        auto& stash = Make<PermanentInventoryKep>("StashInventory", 4);
        stash.AddItem(*battery, 5);
        GameEvent::Trigger("Save");
        GameEvent::Trigger("SaveToDisk");
        main.AddItem(*battery, 3);
        stash.RemoveItemByID("Battery", 3);
        // The return value is the number added. This happens while the transfer of 3 is not yet
        // committed, which is the state the test is about.
        EXPECT_EQ(stash.AddItemForceStack(medkit.get(), 2, 30), 2);
        // Commits the reward on top of the last save point. Writing out the live slots instead
        // would commit 2 batteries for the stash while the run inventory's committed copy has
        // none, and 3 would be lost.
        stash.SaveInventory();
        EXPECT_EQ(stash.QuantityOf("Battery"), 2) << "the live stash keeps the transfer";
        GameEvent::Trigger("Save");
        rt.Destroy(main.GetObject());
        rt.Destroy(stash.GetObject());
        Tick();
    }
    SaveLoadManager::DeleteSaveFolder("Memory/");
    auto& main = Make<InventoryKep>("MainInventory", 3);
    auto& stash = Make<PermanentInventoryKep>("StashInventory", 4);
    GameEvent::Trigger("Load");
    // Five again, as at the save point: the commit of the reward carried neither side of the
    // transfer with it.
    EXPECT_EQ(main.QuantityOf("Battery") + stash.QuantityOf("Battery"), 5);
    EXPECT_EQ(stash.QuantityOf("Medkit"), 2) << "the reward stays";
}

struct ForceCase {
    const char* name;
    // The length of the list also sets the number of slots in the stash.
    std::vector<int> held;  // Battery units per slot before (0: empty)
    int quantity;
    // The cap handed to the call, which counts in place of the item's own MaximumStack.
    int maximumStack;
    // The expected return value, which is less than quantity when the slots run out or the cap is
    // zero.
    int added;
    const char* layout;
};

// Joins the inventory fixture with gtest's parameter interface, so that a test body has both Make
// and GetParam.
class ForceStackTest : public GameInventoriesTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceStackTest, StacksUpToTheCapAndReturnsWhatWentIn) {
    const ForceCase& c = GetParam();
    // The item's own stack limit is 1, so a stack of 30 can only come from the cap passed in the
    // call.
    WriteItem("Token", R"("MaximumStack": 1, "MaximumQuantity": 999)");
    auto token = ItemOf("Token");
    auto& stash = Make<PermanentInventoryKep>("StashInventory", static_cast<int>(c.held.size()));
    // Fills the slots directly, past the stacking rules. A count of 0 leaves the slot empty, as
    // the cases that expect "-" show.
    for (std::size_t i = 0; i < c.held.size(); ++i) stash.SetSlot(static_cast<int>(i), token.get(), c.held[i]);
    EXPECT_EQ(stash.AddItemForceStack(token.get(), c.quantity, c.maximumStack), c.added);
    EXPECT_EQ(Layout(stash), c.layout);
}

// Existing stacks are topped up before new ones begin: 29 plus 1 gives a full 30, while a 30 sends
// the next unit to a new slot. 45 units split into 30 and 15, and with a single slot 30 go in and
// 15 are left out of the return value. The lambda turns the name into part of the test's name, so
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForceStackTest,
    ::testing::Values(ForceCase{"FullStackStartsANewSlot", {30, 0}, 1, 30, 1, "Token x30 | Token x1"},
                      ForceCase{"TopsUpTo30", {29, 0}, 1, 30, 1, "Token x30 | -"},
                      ForceCase{"FortyFiveIsThirtyAndFifteen", {0, 0, 0}, 45, 30, 45, "Token x30 | Token x15 | -"},
                      ForceCase{"OnlyWhatFits", {0}, 45, 30, 30, "Token x30"},
                      ForceCase{"FullAddsNothing", {30}, 5, 30, 0, "Token x30"},
                      ForceCase{"CapZeroAddsNothing", {0, 0}, 5, 0, 0, "- | -"},
                      ForceCase{"NoQuantityAddsNothing", {0}, 0, 30, 0, "-"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameInventoriesTest, ForceStackOfNothingWarnsAndAddsNothing) {
    auto& stash = Make<PermanentInventoryKep>("StashInventory", 2);
    LogCapture log;
    EXPECT_EQ(stash.AddItemForceStack(nullptr, 3, 30), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "StashInventory : The item you want to add to the inventory is null"));
}

TEST_F(GameInventoriesTest, RemoveByIdWalksTheSlotsInOrder) {
    auto& bag = Make<RemoveItemByIDInventory>("Bag", 3);
    auto battery = ItemOf("Battery");
    bag.SetSlot(0, battery.get(), 3);
    bag.SetSlot(1, battery.get(), 4);
    // Takes all 3 from slot 0 and the missing 2 from slot 1, which keeps 2 of its 4. The emptied
    // slot stays in place, and nothing moves up.
    EXPECT_EQ(bag.RemoveItemByID("Battery", 5), 5);
    EXPECT_EQ(Layout(bag), "- | Battery x2 | -");
    // A quantity of zero and a slot below the first are refused by RemoveItem, and a negative
    // quantity given to RemoveItemByID removes nothing and returns 0.
    EXPECT_FALSE(bag.RemoveItem(1, 0));
    EXPECT_FALSE(bag.RemoveItem(-1, 1));
    EXPECT_EQ(bag.RemoveItemByID("Battery", -1), 0);
}

class StashPanelTest : public GameInventoriesTest {
  protected:
    void SetUp() override {
        main = &Make<InventoryKep>("MainInventory", 3);
        stash = &Make<PermanentInventoryKep>("StashInventory", 4);
        // Medkits take one slot apiece here, so the three fill slots 0 to 2 and slot 3 stays
        // empty. The tests below rely on both facts.
        stash->AddItem(*ItemOf("Medkit"), 3);
        SceneObject& canvas = rt.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& panel = rt.CreateObject("Panel", &canvas);
        // The panel stays off until the display, the buttons and the text are wired up, so the
        // handler is not activated with missing references.
        panel.SetActive(false);
        display = &panel.AddComponent<InventoryDisplay>();
        display->TargetInventoryName = "StashInventory";
        handler = &panel.AddComponent<StashInventoryHandler>();
        handler->playerID = "Player1";
        handler->inventoryDisplay = display;
        // Each pair holds the address of one of the handler's button fields, so the loop creates
        // the object and fills the field in one go.
        for (auto [name, ref] : {std::pair{"Inc", &handler->IncreaseCountButton},
                                 std::pair{"Dec", &handler->DecreaseCountButton},
                                 std::pair{"Go", &handler->TransferItemButton}}) {
            SceneObject& b = rt.CreateObject(name, &panel);
            *ref = &b.AddComponent<Button>();
        }
        SceneObject& count = rt.CreateObject("Count", &panel);
        handler->countText = &count.AddComponent<Text>();
        panel.SetActive(true);
        Tick();
        display->SlotAt(1)->SlotClicked();  // a medkit
    }
    Button& Inc() { return *handler->IncreaseCountButton; }

    // These point at components owned by the scene objects of the fixture's runtime and are filled
    // in by SetUp.
    InventoryKep* main = nullptr;
    PermanentInventoryKep* stash = nullptr;
    InventoryDisplay* display = nullptr;
    StashInventoryHandler* handler = nullptr;
};

TEST_F(StashPanelTest, TheCountIsBoundByTheTargetsFreeSlotsAndTheStack) {
    // The selected slot holds one medkit and the target has three free slots, so the smaller
    // number, 1, is the limit. One press reaches it and the button goes off.
    EXPECT_EQ(handler->itemCount, 1);
    EXPECT_TRUE(Inc().Press());
    EXPECT_FALSE(Inc().IsInteractable()) << "one medkit in the slot";
    EXPECT_EQ(handler->countText->text, "1");
    // Back at a count of 0, where there is nothing to transfer and the transfer button is off too.
    EXPECT_TRUE(handler->DecreaseCountButton->Press());
    EXPECT_FALSE(handler->TransferItemButton->IsInteractable());

    main->AddItem(*ItemOf("Battery"), 12);  // 3 slots: 5, 5, 2: no free slot
    // Selecting again makes the handler count the target's free slots afresh, now that the
    // batteries have taken them.
    display->SlotAt(1)->SlotClicked();
    EXPECT_EQ(handler->freeSlotCount, 0);
    EXPECT_FALSE(Inc().IsInteractable());
}

TEST_F(StashPanelTest, ATransferTakesFromTheStashOnlyWhatTheTargetAccepted) {
    EXPECT_TRUE(Inc().Press());
    main->AddItem(*ItemOf("Battery"), 12);  // the target fills up behind the panel's back
    // Press returns true because the button was still on from the earlier count. It says nothing
    // about whether an item moved, so both inventories are checked.
    EXPECT_TRUE(handler->TransferItemButton->Press());
    EXPECT_EQ(main->QuantityOf("Medkit"), 0);
    EXPECT_EQ(stash->QuantityOf("Medkit"), 3) << "nothing went in, nothing left";

    main->RemoveItemByID("Battery", 12);
    display->SlotAt(1)->SlotClicked();
    EXPECT_TRUE(Inc().Press());
    EXPECT_TRUE(handler->TransferItemButton->Press());
    EXPECT_EQ(main->QuantityOf("Medkit"), 1);
    EXPECT_EQ(stash->QuantityOf("Medkit"), 2);
    // The medkits in slots 0 and 2 are just like this one. Removing by id from the front would
    // have emptied slot 0 instead.
    EXPECT_TRUE(stash->IsEmptySlot(1)) << "from the selected stack";
    EXPECT_EQ(handler->countText->text, "0");
}

TEST_F(StashPanelTest, TransferWithoutASelectionIsLogged) {
    display->SlotAt(3)->SlotClicked();  // empty
    LogCapture log;
    // Calls the handler directly instead of pressing the button, which may be off without a
    // selection.
    handler->TransferItem();
    EXPECT_TRUE(log.Contains("No Item to transfer in Slot. Error."));
}

}  // namespace
}  // namespace kep
