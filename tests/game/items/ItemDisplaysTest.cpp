// Pick-up notices, the details panel, the active-item pick-up and the noise maker's use.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Transform.hpp"
#include "framework/character/Character.hpp"
#include "game/GameTypes.hpp"
#include "game/items/ActiveItemPicker.hpp"
#include "game/items/ItemDetails.hpp"
#include "game/items/PickupDisplayItem.hpp"
#include "game/items/PickupDisplayer.hpp"
#include "game/noise/TimedNoiseMaker.hpp"
#include "inventory/InventoryFixture.hpp"
#include "ui/Canvas.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Text.hpp"

namespace kep {
namespace {

class ItemDisplaysTest : public test::InventoryFixture {
  protected:
    ItemDisplaysTest() {
        EnsureTypesRegistered();
        // The prefab's "./Name" and "./Quantity" are paths to its own children, whose Text
        // components the notice writes to. The child names and the paths must be changed together.
        std::ofstream(Dir() / "content" / "prefabs" / "Notice.json") << R"({ "name": "Notice",
            "components": [ { "type": "RectTransform" }, { "type": "CanvasGroup" },
                            { "type": "PickupDisplayItem", "Name": "./Name", "Quantity": "./Quantity" } ],
            "children": [ { "name": "Name", "components": [ { "type": "Text" } ] },
                          { "name": "Quantity", "components": [ { "type": "Text" } ] } ] })";
        // An object with no components is enough, since the test looks only at where the instance
        // appears.
        std::ofstream(Dir() / "content" / "prefabs" / "Bang.json") << R"({ "name": "Bang" })";
    }
    void SetUp() override {
        SceneObject& canvas = rt.CreateObject("HUD");
        canvas.AddComponent<Canvas>();
        SceneObject& o = rt.CreateObject("Pickups", &canvas);
        // Kept off until the prefab is set, so that the displayer is activated with its reference
        // in place.
        o.SetActive(false);
        displayer = &o.AddComponent<PickupDisplayer>();
        displayer->PickupDisplayPrefab = PrefabRef("Notice");
        o.SetActive(true);
        Tick();
    }
    // Raises the event by hand with no inventory slot behind it, so the tests exercise the notices
    // without a real pick-up.
    void Picked(const std::string& id, int quantity) {
        InventoryEvent::Trigger(InventoryEventType::Pick, nullptr, "MainInventory", ItemOf(id), quantity, 0, "Player1");
    }
    // Null when the displayer has no entry for the id, which is how the tests ask whether a notice
    // has gone.
    PickupDisplayItem* Notice(const std::string& id) {
        auto it = displayer->Displays().find(id);
        return it == displayer->Displays().end() ? nullptr : it->second.Get();
    }
    // Steps are 0.02 s long. Adding 0.5 rounds to the nearest step, as a float division that ends
    // just under 195 for 3.9 s would otherwise lose one.
    void TickSeconds(float seconds) { Tick(static_cast<int>(seconds / 0.02f + 0.5f)); }

    PickupDisplayer* displayer = nullptr;
};

TEST_F(ItemDisplaysTest, RepeatedPicksAddUpInOneNoticeWhoseTimerRunsFromTheFirst) {
    Picked("Battery", 2);
    TickSeconds(1);
    PickupDisplayItem* notice = Notice("Battery");
    ASSERT_NE(notice, nullptr);
    // Overwrites the text with something that is no bare number. The next pick must still give 2 +
    // 3 = 5, so the sum can't be read back from the label.
    notice->Quantity->SetText("2 units");  // what the text says is only a view of the count
    Picked("Battery", 3);
    EXPECT_EQ(notice->Count(), 5);
    EXPECT_EQ(notice->Quantity->text, "5");
    EXPECT_EQ(notice->Name->text, "Battery");
    Picked("Medkit", 1);
    EXPECT_EQ(displayer->Displays().size(), 2u) << "one notice per item";
    Picked("Medkit", 0);
    EXPECT_EQ(Notice("Medkit")->Count(), 1) << "a pick of nothing shows nothing";

    // One second has already passed. The second pick at that point must not restart the five
    // seconds, or the notice would still be there at 5.3 s.
    TickSeconds(3.9f);  // 4.9 s after the first pick
    EXPECT_NE(Notice("Battery"), nullptr);
    TickSeconds(0.4f);  // 5.3 s: faded out and gone
    EXPECT_EQ(Notice("Battery"), nullptr);
    // The medkit was picked one second later, so its notice is just 4.3 s old here.
    EXPECT_NE(Notice("Medkit"), nullptr) << "its own timer";
}

TEST_F(ItemDisplaysTest, DisablingTheDisplayerClearsItsNotices) {
    Picked("Battery", 2);
    Tick();
    // Switching off must drop the notices themselves and not merely hide them; if the old one were
    // kept, the pick after switching on would count 2 + 1 = 3.
    displayer->GetObject().SetActive(false);
    Tick();
    EXPECT_TRUE(displayer->Displays().empty());
    displayer->GetObject().SetActive(true);
    Picked("Battery", 1);
    ASSERT_NE(Notice("Battery"), nullptr);
    EXPECT_EQ(Notice("Battery")->Count(), 1) << "a fresh notice, not one left from before";
}

TEST_F(ItemDisplaysTest, WithMaxShownOnlyTheNewestShowTheOthersCountingUnseen) {
    // With room for one, the medkit's arrival pushes the battery's notice out of sight, but its
    // entry stays and goes on counting.
    displayer->MaxShown = 1;
    Picked("Battery", 1);
    TickSeconds(1);
    Picked("Medkit", 1);
    Tick();
    ASSERT_NE(Notice("Battery"), nullptr);
    ASSERT_NE(Notice("Medkit"), nullptr);
    EXPECT_FALSE(Notice("Battery")->GetObject().ActiveSelf()) << "waits hidden";
    EXPECT_TRUE(Notice("Medkit")->GetObject().ActiveSelf());
    EXPECT_EQ(Notice("Medkit")->GetObject().GetComponent<RectTransform>()->anchoredPosition.y, 0.0f)
        << "the newest takes the first place";
    // Added while hidden: 1 + 2 = 3. It neither brings the notice back nor gives it more time, as
    // the checks after the next wait show.
    Picked("Battery", 2);
    EXPECT_EQ(Notice("Battery")->Count(), 3) << "a hidden notice still counts";
    // The battery is now about 5.5 s old and the medkit 4.5 s. Being hidden did not stop the
    // battery's timer.
    TickSeconds(4.5f);  // the battery's five seconds are up, the medkit's not
    EXPECT_EQ(Notice("Battery"), nullptr);
    ASSERT_NE(Notice("Medkit"), nullptr);
    EXPECT_TRUE(Notice("Medkit")->GetObject().ActiveSelf());
}

class DetailsTest : public ItemDisplaysTest {
  protected:
    void SetUp() override {
        // Must run first: it creates the HUD object that the next line looks up as the parent.
        ItemDisplaysTest::SetUp();
        SceneObject& panel = rt.CreateObject("Details", &rt.Find("HUD")->GetTransform().GetObject());
        panel.SetActive(false);
        group = &panel.AddComponent<CanvasGroup>();
        details = &panel.AddComponent<ItemDetails>();
        // Set before the panel is switched on, along with the title, so the panel starts fully
        // configured.
        details->disabledInventories = {"StashInventory"};
        SceneObject& title = rt.CreateObject("Title", &panel);
        details->Title = &title.AddComponent<Text>();
        panel.SetActive(true);
        Tick();
    }
    void Selected(const char* inventory, std::shared_ptr<const InventoryItem> item) {
        InventoryEvent::Trigger(InventoryEventType::Select, nullptr, inventory, std::move(item), 0, 0, "Player1");
        // Fifteen steps, 0.3 s, give the fade time to finish, so the alpha can be compared with 0
        // and 1.
        Tick(15);
    }
    CanvasGroup* group = nullptr;
    ItemDetails* details = nullptr;
};

TEST_F(DetailsTest, FollowsSelectionsFadingForEmptySlotsAndIgnoringDisabledInventories) {
    // Nothing has been selected yet, so the panel has to start out faded.
    EXPECT_TRUE(details->Hidden());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    Selected("MainInventory", ItemOf("Battery"));
    EXPECT_FALSE(details->Hidden());
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(details->Title->text, "Battery");
    Selected("StashInventory", ItemOf("Medkit"));
    EXPECT_EQ(details->Title->text, "Battery") << "the stash is not followed";
    // A selection without an item stands for an empty slot and fades the panel out. The inventory
    // is one the panel follows, unlike the one before.
    Selected("MainInventory", nullptr);
    EXPECT_TRUE(details->Hidden());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

class ActivePickTest : public ItemDisplaysTest {
  protected:
    void SetUp() override {
        ItemDisplaysTest::SetUp();
        // The record names the one-slot inventory as its target, so a pick-up of it has to compete
        // for that slot.
        WriteItem("Flare", R"("TargetInventoryName": "ActiveItemInventory", "Prefab": "BatteryPickup")");
        active = &MakeInventory("ActiveItemInventory", 1);
        SceneObject& player = rt.CreateObject("Player");
        player.GetTransform().SetPosition({2, 0, 0});
        active->TargetTransform = &player.GetTransform();
        SceneObject& o = rt.CreateObject("FlarePickup");
        o.SetActive(false);
        picker = &o.AddComponent<ActiveItemPicker>();
        // Assigned while the object is still off, so the picker already has its item when it is
        // activated.
        picker->Item = ItemOf("Flare");
        o.SetActive(true);
    }
    Inventory* active = nullptr;
    ActiveItemPicker* picker = nullptr;
};

TEST_F(ActivePickTest, AFullSlotDropsTheHeldItemAndLeavesThePickUpWithoutPickingNothing) {
    EXPECT_EQ(picker->FindSlotDisplay(), nullptr) << "no display: the look-up is guarded";
    active->AddItem(*ItemOf("Medkit"), 1);
    int succeeded = 0;
    // Counts the success event, which must stay silent when the contact did no more than free the
    // slot.
    picker->OnPickSucceeded.Add([&] { ++succeeded; });
    // The first contact just clears the slot. The picker keeps its one unit and stays in the
    // level, and no notice appears for the flare.
    picker->Pick("Player1");
    EXPECT_TRUE(active->IsEmptySlot(0)) << "the medkit went back into the level";
    EXPECT_EQ(succeeded, 0);
    EXPECT_EQ(picker->RemainingQuantity(), 1);
    EXPECT_TRUE(picker->GetObject().ActiveSelf());
    EXPECT_TRUE(Notice("Flare") == nullptr);

    // The slot is empty now, so the same call picks the flare up: the event fires once, the picker
    // switches off and the notice shows.
    picker->Pick("Player1");  // the next contact
    EXPECT_EQ(active->Item(0)->ItemID, "Flare");
    EXPECT_EQ(succeeded, 1);
    EXPECT_FALSE(picker->GetObject().ActiveSelf());
    ASSERT_NE(Notice("Flare"), nullptr);
}

TEST_F(ItemDisplaysTest, TheNoiseMakerDropsItsObjectWhereThePlayerStands) {
    Inventory& main = MakeInventory("MainInventory", 2);
    SceneObject& player = rt.CreateObject("Player");
    // The character's type is set while the object is off, so it is already known as a player when
    // it is activated.
    player.SetActive(false);
    Character& character = player.AddComponent<Character>();
    character.CharacterType = CharacterTypes::Player;
    player.SetActive(true);
    // Moved away from the origin so that the final check can't pass with a default position.
    player.GetTransform().SetPosition({-3, 1, 0});
    TimedNoiseMaker maker;
    maker.ItemID = "Rattle";
    maker.Usable = true;
    maker.itemPrefab = PrefabRef("Bang");
    main.AddItem(maker, 1);
    // Using the item places the object and uses up the single unit. The test never hands the
    // player to the maker; the position has to be found at the moment of use.
    ASSERT_TRUE(main.UseItem(0));
    EXPECT_TRUE(main.IsEmptySlot(0)) << "consumed";
    // The instance carries the prefab's name with "(Clone)" added, so the look-up finds the
    // spawned object and not the prefab.
    SceneObject* bang = rt.Find("Bang(Clone)");
    ASSERT_NE(bang, nullptr);
    EXPECT_EQ(bang->GetTransform().Position(), Vec3(-3, 1, 0));
}

}  // namespace
}  // namespace kep
