// The plain inventory record through the save/load manager: every method round-trips, and a
// record with bad slots loads what is sound, naming the file once.
#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "framework/GameEvent.hpp"
#include "inventory/InventoryFixture.hpp"

namespace kep {
namespace {

using test::Layout;

// Each test runs once per save method, with the method as its parameter.
class InventorySaveTest : public test::InventoryFixture, public ::testing::WithParamInterface<SaveLoadMethods> {
  protected:
    // A four-slot bag that saves with the method under test. Its object name and player id make up
    // the file name the tests look for, Bag_Player1.inventory.
    Inventory& Bag() {
        Inventory& bag = MakeInventory("Bag", 4);
        bag.SaveLoadMethod = GetParam();
        return bag;
    }
    // Plants a record directly, without going through an inventory, so tests can store content a
    // bag would not produce. The manager's method is set to the bag's own, as the bag must be able
    // to read the file back.
    void Write(const SerializedInventory& record) {
        SaveLoadManager::SetMethod(GetParam());
        ASSERT_TRUE(SaveLoadManager::Save(record, "Bag_Player1.inventory", "Inventories/"));
    }
};

// Seven batteries fill slots 0 and 1 as 5 and 2, the medkit lands in slot 2 and is moved to 3. The
// gap at slot 2 shows that positions are restored, not just items.
TEST_P(InventorySaveTest, SaveThenLoadRestoresEverySlot) {
    Inventory& bag = Bag();
    bag.AddItem(*ItemOf("Battery"), 7);
    bag.AddItem(*ItemOf("Medkit"), 1);
    bag.MoveItem(2, 3);
    GameEvent::Trigger("Save");
    // Emptied before loading, so whatever the bag holds afterwards must have come from the save.
    bag.EmptyInventory();
    GameEvent::Trigger("Load");
    EXPECT_EQ(Layout(bag), "Battery x5 | Battery x2 | - | Medkit x1");
    EXPECT_EQ(bag.Item(0)->ItemName, "Battery") << "rebuilt from the library";
}

TEST_P(InventorySaveTest, BadSlotsAreRefusedInOneLineAndTheRestLoads) {
    Inventory& bag = Bag();
    SerializedInventory record;
    // Only slot 0 is sound. Slot 2 gives a path that would lead to a real item file, yet counts as
    // an unknown id; slot 3 names a real item with a negative quantity.
    record.ContentType = {"Battery", "Nope", "../items/Battery", "Medkit"};
    record.ContentQuantity = {3, 1, 1, -2};
    Write(record);
    LogCapture log;
    bag.LoadSavedInventory();
    EXPECT_EQ(Layout(bag), "Battery x3 | - | - | -");
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    const std::string& line = log.Entries().back().text;
    EXPECT_NE(line.find("Inventories/Bag_Player1.inventory"), std::string::npos) << line;
    EXPECT_NE(line.find("slot 1 (unknown item id), slot 2 (unknown item id), slot 3 (quantity out of range)"),
              std::string::npos)
        << line;
    EXPECT_EQ(line.find(".."), std::string::npos) << "hostile ids are not echoed";
}

// Two kinds of refusal: a bad quantity loses only its slot, while a wrong slot count rejects the
// whole record.
TEST_P(InventorySaveTest, OversizedQuantitiesAndOtherSlotCountsAreRefused) {
    Inventory& bag = Bag();
    bag.AddItem(*ItemOf("Medkit"), 1);
    SerializedInventory oversized;
    oversized.ContentType = {"Battery", "", "", ""};
    oversized.ContentQuantity = {13, 0, 0, 0};  // Battery: at most 12
    Write(oversized);
    LogCapture log;
    bag.LoadSavedInventory();
    // The medkit is gone as well: a record with the right slot count replaces the content even
    // when none of its slots is accepted.
    EXPECT_EQ(Layout(bag), "- | - | - | -");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    bag.AddItem(*ItemOf("Medkit"), 1);
    SerializedInventory shorter;
    shorter.ContentType = {"Battery", ""};
    shorter.ContentQuantity = {2, 0};
    Write(shorter);
    // Cleared so that the count below covers the second load alone.
    log.Clear();
    bag.LoadSavedInventory();
    EXPECT_EQ(Layout(bag), "Medkit x1 | - | - | -") << "a record for another slot count changes nothing";
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_NE(log.Entries().back().text.find("Bag_Player1.inventory"), std::string::npos);
}

TEST_P(InventorySaveTest, ResetOnStartDeletesTheSaveAndNonPersistentOnesIgnoreGameEvents) {
    Inventory& bag = Bag();
    bag.AddItem(*ItemOf("Medkit"), 1);
    GameEvent::Trigger("Save");
    bag.ResetSaveOnStart = true;
    bag.EmptyInventory();
    bag.AddItem(*ItemOf("Battery"), 1);
    // The save on disk holds the medkit. With the reset flag set, loading brings nothing back and
    // leaves the battery where it is.
    GameEvent::Trigger("Load");
    EXPECT_EQ(Layout(bag), "Battery x1 | - | - | -") << "nothing left to load";

    bag.Persistent = false;
    bag.ResetSaveOnStart = false;
    GameEvent::Trigger("Save");
    // This would fail if the first save were still on disk, or if the second Save event had
    // written one for the non-persistent bag.
    EXPECT_FALSE(std::filesystem::exists(Dir() / "data" / "MMData" / "Inventories" / "Bag_Player1.inventory"));
}

TEST_P(InventorySaveTest, ADamagedFileLoadsNothingAndKeepsTheSlots) {
    Inventory& bag = Bag();
    bag.AddItem(*ItemOf("Battery"), 4);
    bag.SaveInventory();
    const auto file = Dir() / "data" / "MMData" / "Inventories" / "Bag_Player1.inventory";
    const auto size = std::filesystem::file_size(file);
    // Cutting the file in half damages it whichever method wrote it.
    std::filesystem::resize_file(file, size / 2);
    bag.EmptyInventory();
    // The medkit differs from the saved batteries, so both a partial load and a wiped bag would
    // show in the layout.
    bag.AddItem(*ItemOf("Medkit"), 1);
    LogCapture log;
    bag.LoadSavedInventory();
    EXPECT_EQ(Layout(bag), "Medkit x1 | - | - | -");
    // Either level will do, and more than one line, since the four formats need not fail in the
    // same way.
    EXPECT_GE(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 1);
}

INSTANTIATE_TEST_SUITE_P(Methods, InventorySaveTest,
                         ::testing::Values(SaveLoadMethods::Json, SaveLoadMethods::JsonEncrypted,
                                           SaveLoadMethods::Binary, SaveLoadMethods::BinaryEncrypted),
                         [](const auto& info) { return std::string(SaveLoadMethodName(info.param)); });

}  // namespace
}  // namespace kep
