// Dropped pick-ups kept across a level's reload: which pick-ups are kept, what a record from a file
// may create, the two tiers of the keeper and the single folder of its simpler variant.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Instantiate.hpp"
#include "engine/Log.hpp"
#include "framework/GameEvent.hpp"
#include "game/GameTypes.hpp"
#include "game/persistence/KepPersistentDrop.hpp"
#include "game/persistence/PersistentDrop.hpp"
#include "inventory/InventoryFixture.hpp"
#include "inventory/ItemPicker.hpp"

namespace kep {
namespace {

class PersistentDropTest : public test::InventoryFixture {
  protected:
    PersistentDropTest() { EnsureTypesRegistered(); }

    // A pick-up made at run time (a "(Clone)"), holding `quantity` batteries.
    ItemPicker& Drop(Vec3 at, int quantity) {
        SceneObject* o = InstantiatePrefab(rt, "BatteryPickup", at, 0.0f);
        EXPECT_NE(o, nullptr);
        auto* picker = o->GetComponent<ItemPicker>();
        picker->Quantity = quantity;
        picker->ResetQuantity();
        return *picker;
    }
    template <class Keeper>
    Keeper& MakeKeeper() {
        return rt.CreateObject("Drops").AddComponent<Keeper>();
    }
    // The live pick-ups as "x,y:quantity" in search order.
    std::vector<std::string> Pickups() {
        std::vector<std::string> out;
        for (ItemPicker* p : rt.FindObjectsOfType<ItemPicker>()) {
            if (p->GetObject().IsDestroyPending()) continue;
            const Vec3 at = p->GetTransform().Position();
            out.push_back(std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)) + ":" +
                          std::to_string(p->RemainingQuantity()));
        }
        return out;
    }
    // Leaves the level: every object goes, as a scene load would take them.
    void ClearLevel() {
        for (ItemPicker* p : rt.FindObjectsOfType<ItemPicker>(true)) rt.DestroyImmediate(p->GetObject());
    }
    void WriteRecord(const KepPersistentDropData& data, const char* folder = "Memory/") {
        SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
        ASSERT_TRUE(SaveLoadManager::Save(data, "Untitled", folder));
    }
};

TEST_F(PersistentDropTest, TwoStacksComeBackWithTheirOwnQuantitiesAndPlacedPickupsAreNeverKept) {
    auto& keeper = MakeKeeper<KepPersistentDrop>();
    SceneObject& placed = rt.CreateObject("PlacedBattery");
    placed.AddComponent<ItemPicker>().Item = ItemOf("Battery");
    Drop({2, 3, 0}, 4);
    ItemPicker& second = Drop({5, 1, 0}, 3);
    // Picking part of a stack: the record keeps what is left.
    second.Quantity = 1;
    second.ResetQuantity();
    GameEvent::Trigger("Save");
    EXPECT_EQ(keeper.CurrentData().Item, (std::vector<std::string>{"Battery", "Battery"}));
    EXPECT_EQ(keeper.CurrentData().Quantity, (std::vector<int>{4, 1}));

    ClearLevel();
    GameEvent::Trigger("Load");
    EXPECT_EQ(Pickups(), (std::vector<std::string>{"2,3:4", "5,1:1"}));

    // A second "Load" replaces what the first created instead of adding to it.
    GameEvent::Trigger("Load");
    EXPECT_EQ(Pickups(), (std::vector<std::string>{"2,3:4", "5,1:1"}));
}

TEST_F(PersistentDropTest, NoDropsWritesEmptyListsAndResetEmptiesTheRecordButKeepsTheFiles) {
    auto& keeper = MakeKeeper<KepPersistentDrop>();
    Drop({1, 1, 0}, 2);
    GameEvent::Trigger("Save");
    ClearLevel();
    GameEvent::Trigger("Reset");
    EXPECT_TRUE(keeper.CurrentData().Item.empty());
    EXPECT_TRUE(std::filesystem::exists(Dir() / "data" / "MMData" / "Memory" / "Untitled")) << "Reset deletes no file";
    GameEvent::Trigger("Save");
    auto record = SaveLoadManager::Load<KepPersistentDropData>("Untitled", "Memory/");
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->ListsAgree());
    EXPECT_EQ(record->EntryCount(), 0u);

    // DeleteSave removes the named working files; a name that is not a plain file name touches nothing.
    keeper._files = {"Untitled", "../Disk/Untitled"};
    keeper.DeleteSave();
    EXPECT_FALSE(std::filesystem::exists(Dir() / "data" / "MMData" / "Memory" / "Untitled"));
}

TEST_F(PersistentDropTest, TheWorkingCopyComesFirstAndTheCommittedOneIsTheFallback) {
    MakeKeeper<KepPersistentDrop>();
    KepPersistentDropData disk;
    disk.Append({1, 1, 0}, "Battery", 1);
    WriteRecord(disk, "Disk/");
    GameEvent::Trigger("Load");
    EXPECT_EQ(Pickups(), (std::vector<std::string>{"1,1:1"}));

    KepPersistentDropData memory;
    memory.Append({3, 3, 0}, "Battery", 2);
    WriteRecord(memory);
    GameEvent::Trigger("Load");
    EXPECT_EQ(Pickups(), (std::vector<std::string>{"3,3:2"}));
}

TEST_F(PersistentDropTest, ARecordFromAFileCreatesOnlyWhatIsSafe) {
    MakeKeeper<KepPersistentDrop>();
    KepPersistentDropData data;
    data.Append({1, 0, 0}, "Battery", 2);
    data.Append({2, 0, 0}, "../../content/items/Battery", 1);
    data.Append({3, 0, 0}, std::string("Batt\0ery", 8), 1);
    data.Append({4, 0, 0}, "Nothing", 1);  // a valid id that names no item
    data.Append({5, 0, 0}, "Battery", 0);
    data.Append({std::numeric_limits<float>::quiet_NaN(), 0, 0}, "Battery", 1);
    data.Append({7, 0, 0}, "Medkit", 1);  // known, but without a pick-up template
    data.Append({8, 0, 0}, "Battery", 3);
    WriteRecord(data);
    GameEvent::Trigger("Load");
    EXPECT_EQ(Pickups(), (std::vector<std::string>{"1,0:2", "8,0:3"}));

    // Lists of different lengths: the whole record is refused, with one line.
    ClearLevel();
    data.Quantity.pop_back();
    WriteRecord(data);
    LogCapture capture;
    GameEvent::Trigger("Load");
    EXPECT_TRUE(Pickups().empty());
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    // Planning alone stops at the shortest list: the last entry, which has no quantity, is not planned.
    const std::vector<PlannedDrop> plan = PlanDrops(data);
    ASSERT_EQ(plan.size(), 3u) << "Battery, Nothing and Medkit: valid ids with units and a place";
    EXPECT_EQ(plan.back().item, "Medkit");
}

TEST_F(PersistentDropTest, TheSingleFolderVariantKeepsDropsUntilANewGame) {
    MakeKeeper<PersistentDrop>();
    Drop({2, 2, 0}, 5);
    GameEvent::Trigger("Save");
    EXPECT_TRUE(std::filesystem::exists(Dir() / "data" / "MMData" / "PersistentDrop" / "Untitled"));
    ClearLevel();
    GameEvent::Trigger("Load");
    GameEvent::Trigger("Load");
    EXPECT_EQ(Pickups(), (std::vector<std::string>{"2,2:5"}));

    // A new game begins on the start screen, where only the reset helper hears it.
    ClearLevel();
    rt.DestroyImmediate(*rt.Find("Drops"));
    rt.CreateObject("NewGame").AddComponent<PersistentDropNewGame>();
    GameEvent::Trigger("Reset");
    EXPECT_FALSE(std::filesystem::exists(Dir() / "data" / "MMData" / "PersistentDrop"));
    MakeKeeper<PersistentDrop>();
    GameEvent::Trigger("Load");
    EXPECT_TRUE(Pickups().empty()) << "the abandoned game's drops stay gone";
}

}  // namespace
}  // namespace kep
