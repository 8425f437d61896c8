// The composed inventory: picks prepare the item, the save carries each slot's item state and
// follows the run's save lifecycle; its slots show a durability bar bound to the item's first
// durability component.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Log.hpp"
#include "game/items/ComposedItemFixture.hpp"
#include "framework/GameEvent.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "game/items/composed/ComposedItem.hpp"
#include "game/items/composed/ComposedItemInventory.hpp"
#include "game/items/composed/ComposedItemInventorySlot.hpp"
#include "game/items/composed/DurabilityBar.hpp"
#include "game/items/composed/DurabilityUseComponent.hpp"
#include "game/items/composed/RandomizedDamageAttackUseComponent.hpp"
#include "inventory/InventoryDisplay.hpp"
#include "inventory/ItemPicker.hpp"
#include "ui/Canvas.hpp"
#include "ui/ProgressBar.hpp"
#include "ui/RectTransform.hpp"

namespace kep {
namespace {

// Runs a four-slot inventory on item records written to a scratch library, through its pick
// events, uses, drops and saves. The records differ in what wears out: a sword with one durability
// component and one damage component, an item with two durability components, and a quill with
// none. Tests put items into the bag, then read the state of the item in a slot through the
// helpers, which need that slot to hold a composed item. Each use of a sword costs 0.2 durability,
// so the values tell how many uses an item remembers.
class ComposedItemInventoryTest : public test::ComposedItemFixture {
  protected:
    ComposedItemInventoryTest() {
        Write("Wear", "DurabilityUseComponent", "");
        Write("Hit", "RandomizedDamageAttackUseComponent", R"(, "DamageRange": [10, 50])");
        Write("Note", "LogShortDescriptionUseComponent", "");
        Write("Sword", "ComposedItem", R"(, "Usable": true, "Consumable": false, "Prefab": "SwordPickup",
              "ComponentsAuthoring": [ { "type": "ComponentAuthoring", "Component": "items/Wear" },
                                       { "type": "ComponentAuthoring", "Component": "items/Hit" } ])");
        // The first component starts at 0.5 through its override while the second keeps the
        // record's value, so a reader can tell which of the two it was given.
        Write("TwoWears", "ComposedItem", R"(, "Usable": true, "Consumable": false, "ComponentsAuthoring": [
              { "type": "ComponentAuthoringWithOverride", "Component": "items/Wear",
                "Override": { "type": "DurabilityUseComponent.SerializedComponent", "Durability": 0.5 } },
              { "type": "ComponentAuthoring", "Component": "items/Wear" } ])");
        Write("Quill", "ComposedItem", R"(, "Usable": true, "ComponentsAuthoring": [
              { "type": "ComponentAuthoring", "Component": "items/Note" } ])");
        std::ofstream(Dir() / "content" / "prefabs" / "SwordPickup.json")
            << R"({ "name": "SwordPickup", "components": [ { "type": "ItemPicker", "Item": "items/Sword" } ] })";
        SceneObject& o = rt.CreateObject("MainInventory");
        // Kept inactive until NumberOfSlots is set, so that the inventory starts up with four
        // slots.
        o.SetActive(false);
        bag = &o.AddComponent<ComposedItemInventory>();
        bag->NumberOfSlots = 4;
        o.SetActive(true);
    }
    void PickEvent(const std::string& id, const std::string& inventory = "MainInventory",
                   const std::string& player = "Player1") {
        // Sends a copy, so preparing the picked item cannot change the library's record. The
        // default names match this bag and its player; changing either one aims the event
        // elsewhere.
        InventoryEvent::Trigger(InventoryEventType::Pick, nullptr, inventory, ItemOf(id)->Copy(), 1, 0, player);
    }
    // Throws std::bad_cast for an item that is not composed, and must not be called on an empty
    // slot.
    ComposedItem& At(int i) { return dynamic_cast<ComposedItem&>(*bag->Item(i)); }
    float DurabilityAt(int i) { return At(i).FindComponent<DurabilityUseComponent>()->Durability; }
    float DamageAt(int i) { return At(i).FindComponent<RandomizedDamageAttackUseComponent>()->Damage; }

    ComposedItemInventory* bag = nullptr;
};

TEST_F(ComposedItemInventoryTest, APickPreparesTheItemAndEventsForOthersAreIgnored) {
    // Each of these events differs from the bag in one name only, first the inventory and then the
    // player, so both must be compared.
    PickEvent("Sword", "Elsewhere");
    PickEvent("Sword", "MainInventory", "Player2");
    EXPECT_EQ(test::Layout(*bag), "- | - | - | -");

    PickEvent("Sword");
    PickEvent("Sword");
    ASSERT_EQ(test::Layout(*bag), "Sword x1 | Sword x1 | - | -");
    for (int i : {0, 1}) {
        EXPECT_GE(DamageAt(i), 10.0f);
        EXPECT_LE(DamageAt(i), 50.0f);
    }
    EXPECT_NE(DamageAt(0), DamageAt(1)) << "each pick rolls its own";
    // The damage still reads 0, outside the range of 10 to 50, which shows that the rolls were
    // made on the copies.
    auto definition = std::dynamic_pointer_cast<const ComposedItem>(ItemOf("Sword"));
    EXPECT_EQ(definition->FindComponent<RandomizedDamageAttackUseComponent>()->Damage, 0.0f)
        << "the library's record is never rolled";
}

TEST_F(ComposedItemInventoryTest, ADroppedItemKeepsItsRollWhenPickedUpAgain) {
    PickEvent("Sword");
    const float rolled = DamageAt(0);
    // One use lowers the durability from 1.0 to 0.8, giving the dropped item a second value that a
    // fresh sword would not have.
    bag->UseItem(0);
    // The pickup prefab names the plain library sword, so the roll and the wear survive only if
    // the dropped item itself is handed to the picker.
    ASSERT_TRUE(bag->DropItem(0));
    Tick();
    ItemPicker* picker = rt.FindObjectOfType<ItemPicker>();
    ASSERT_NE(picker, nullptr);
    picker->Pick("Player1");
    ASSERT_EQ(test::Layout(*bag), "Sword x1 | - | - | -");
    // Compared exactly, since a new roll on the second pick would almost surely give another
    // number.
    EXPECT_EQ(DamageAt(0), rolled);
    EXPECT_FLOAT_EQ(DurabilityAt(0), 0.8f);
}

TEST_F(ComposedItemInventoryTest, SavesWithTheRunAndRestoresEachSlotsState) {
    PickEvent("Sword");
    bag->AddItem(*ItemOf("Battery"), 2);
    // Two uses take the durability from 1.0 to 0.6, a value that the item's record cannot supply.
    bag->UseItem(0);
    bag->UseItem(0);
    const float damage = DamageAt(0);
    GameEvent::Trigger("Save");
    EXPECT_TRUE(std::filesystem::exists(Dir() / "data" / "MMData" / "Memory" / "MainInventory_Player1.inventory"));

    // Emptied first, so whatever comes back was read from the save.
    bag->EmptyInventory();
    GameEvent::Trigger("Load");
    ASSERT_EQ(test::Layout(*bag), "Sword x1 | Battery x2 | - | -");
    EXPECT_FLOAT_EQ(DurabilityAt(0), 0.6f);
    EXPECT_EQ(DamageAt(0), damage);

    // A plain record (as saves from before item state were written) gives the items their record's values.
    SerializedInventory plain;
    // Fills the base record type, which has no item state, and saves it over the file written
    // above. Loading must accept it and fall back to a durability of 1.0, not keep the 0.6 from
    // before.
    bag->FillSerializedInventory(plain);
    bag->SelectMethod();
    ASSERT_TRUE(SaveLoadManager::Save(plain, bag->SaveFileName(), bag->_memFolderName));
    GameEvent::Trigger("Load");
    ASSERT_EQ(test::Layout(*bag), "Sword x1 | Battery x2 | - | -");
    EXPECT_FLOAT_EQ(DurabilityAt(0), 1.0f);

    GameEvent::Trigger("Reset");
    EXPECT_EQ(test::Layout(*bag), "- | - | - | -") << "a new game wipes it";
    // The load after the reset shows that the saved record is gone too; had only the bag been
    // emptied, the items would come back here.
    GameEvent::Trigger("Load");
    EXPECT_EQ(test::Layout(*bag), "- | - | - | -");
}

TEST_F(ComposedItemInventoryTest, SlotsShowTheFirstDurabilityComponentAndHideOtherwise) {
    SceneObject& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& grid = rt.CreateObject("Grid", &canvas);
    grid.SetActive(false);
    grid.AddComponent<RectTransform>();
    auto& display = grid.AddComponent<InventoryDisplay>();
    display.SlotType = "ComposedItemInventorySlot";
    grid.SetActive(true);
    // The items fill the slots in order: the sword in 0, TwoWears in 1, the quill in 2 and the
    // battery in 3.
    PickEvent("Sword");
    bag->AddItem(*ItemOf("TwoWears"), 1);
    bag->AddItem(*ItemOf("Quill"), 1);
    bag->AddItem(*ItemOf("Battery"), 1);
    Tick();
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; a slot of the
    // wrong type gives null instead.
    auto bar = [&](int i) -> DurabilityBar* {
        auto* slot = dynamic_cast<ComposedItemInventorySlot*>(display.SlotAt(i));
        EXPECT_NE(slot, nullptr);
        return slot ? slot->DurabilityBar.Get() : nullptr;
    };
    ASSERT_NE(bar(0), nullptr);
    EXPECT_TRUE(bar(0)->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(bar(0)->GetObject().GetComponent<ProgressBar>()->NormalizedValue(), 1.0f);
    bag->UseItem(0);
    Tick();
    EXPECT_FLOAT_EQ(bar(0)->GetObject().GetComponent<ProgressBar>()->NormalizedValue(), 0.8f);
    EXPECT_FLOAT_EQ(bar(1)->Fraction(), 0.5f) << "the first of two";
    EXPECT_FALSE(bar(2)->GetObject().ActiveSelf()) << "composed, but nothing wears out";
    EXPECT_FALSE(bar(3)->GetObject().ActiveSelf()) << "not composed";

    // Emptied, the slot hides its bar; the bar's handle lets go of the item with it.
    bag->DestroyItem(0);
    Tick(2);
    EXPECT_FALSE(bar(0)->GetObject().ActiveSelf());
    // The bar holds a weak handle, so it cannot keep the destroyed item's component alive; an
    // expired handle shows that nothing else does.
    EXPECT_TRUE(bar(0)->Component.expired());
}

}  // namespace
}  // namespace kep
