// `kep check` finds item ids that saves could not bring back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/ContentCheck.hpp"
#include "inventory/InventoryFixture.hpp"
#include "inventory/ItemContentCheck.hpp"

namespace kep {
namespace {

class ItemContentCheckTest : public test::InventoryFixture {};

// Four faults are planted among sound records: two bad ids in item files, one in a pick-up and one
// in an inventory's starting content.
TEST_F(ItemContentCheckTest, ReportsIdsThatDifferFromTheirFileAndPickUpsOfUnknownItems) {
    // The item checks have to be added before CheckContent runs, or the report would lack their
    // findings.
    AddItemContentChecks();
    const auto content = Dir() / "content";
    std::ofstream(content / "items" / "Torch.json") << R"({ "type": "InventoryItem", "ItemID": "Flashlight" })";
    std::ofstream(content / "items" / "Bad.json") << R"({ "type": "InventoryItem", "ItemID": "../Bad" })";
    std::filesystem::create_directories(content / "scenes");
    // Odd carries its item inline with an id that no file has. Bag refers to an existing file,
    // Torch, but the id inside is Flashlight, and that id is what gets reported.
    std::ofstream(content / "scenes" / "Room.json") << R"({ "objects": [
        { "name": "Fine", "components": [ { "type": "ItemPicker", "Item": "items/Battery" } ] },
        { "name": "Odd", "components": [ { "type": "ItemPicker", "Item": { "type": "InventoryItem", "ItemID": "Ghost" } } ] },
        { "name": "Bag", "components": [ { "type": "Inventory", "InitialContent": [ { "Item": "items/Torch" } ] } ] } ] })";
    const ContentReport report = CheckContent(content);
    // Both pieces must occur in the same message, which ties a fault to its file.
    auto has = [&](const std::string& a, const std::string& b) {
        return std::any_of(report.errors.begin(), report.errors.end(), [&](const std::string& e) {
            return e.find(a) != std::string::npos && e.find(b) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("items/Torch.json: /ItemID", "differs from the file name 'Torch'"));
    EXPECT_TRUE(has("items/Bad.json: /ItemID", "plain name"));
    EXPECT_TRUE(has("Room.json", "Odd: the pick-up names item id 'Ghost'"));
    EXPECT_TRUE(has("Room.json", "Bag: the inventory's starting content names item id 'Flashlight'"));
    EXPECT_FALSE(has("Room.json", "Fine"));
    // The exact count shows that the fixture's own items and prefab raise no errors.
    EXPECT_EQ(report.errors.size(), 4u) << ::testing::PrintToString(report.errors);
}

}  // namespace
}  // namespace kep
