// Saves must keep loading across builds. tests/golden/save holds one file of each record type under
// each method, written once by the code of the time; every later build must load each to the same
// values, and must still write the plain methods byte for byte the same. A format change therefore
// comes with a new format or record version and a reader for the old one, and adds golden files
// beside the old ones rather than replacing them.
//
// KEP_WRITE_GOLDEN=1 writes the files instead of checking them (for a new record type or version;
// never to make a failing check pass).
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/save/PersistenceManager.hpp"
#include "framework/save/SaveTestSupport.hpp"
#include "game/items/composed/ComposedItemInventory.hpp"
#include "game/flow/MMSaveLoadInitialPauseSettings.hpp"
#include "game/achievements/AchievementsRecord.hpp"
#include "game/flow/PhotoCaptureSettings.hpp"
#include "game/persistence/MMGameSceneSettings.hpp"
#include "game/facility/MainframeSaveLoadSettings.hpp"
#include "game/facility/MMPowerGridSettings.hpp"
#include "game/player/MMSaveLoadPlayerSettings.hpp"
#include "game/persistence/MMSaveLoadDungeonDoorSettings.hpp"
#include "game/persistence/PersistentDropData.hpp"
#include "inventory/SerializedInventory.hpp"

namespace kep::savetest {
namespace {

const fs::path kGolden = "tests/golden/save";

PersistenceData GoldenPersistence() {
    PersistenceData d;
    d.PersistenceID = "MMPersistency";
    d.SaveDate = "2024-05-01T14:03:09+02:00";
    d.SceneDatas["Level1"].ObjectDatas["8f0c2a9e-1d44-4c1b-9a57-3e6b2f1d7c10"] =
        "{\"position\":{\"x\":-2,\"y\":0.5,\"z\":0},\"active\":true}";
    d.SceneDatas["Level1"].ObjectDatas["Crates/Crate1"] = "{\"active\":false}";
    d.SceneDatas["Level2"];
    return d;
}

SerializedInventory GoldenInventory() {
    SerializedInventory d;
    d.NumberOfRows = 2;
    d.NumberOfColumns = 2;
    d.InventoryName = "MainInventory";
    d.ContentType = {"Battery", "", "Rattle", ""};
    d.ContentQuantity = {3, 0, 1, 0};
    return d;
}

ExtendedSerializedInventory GoldenComposedInventory() {
    ExtendedSerializedInventory d;
    d.ContentType = {"Crowbar", "", "Battery"};
    d.ContentQuantity = {1, 0, 2};
    d.ContentSaveData = {
        R"({"Components":["ToolWear","Strike"],"ComponentsSaveData":["{\"Durability\":0.8999999761581421,)"
        R"(\"DurabilityLostPerUse\":0.10000000149011612,\"RemoveItemWhenEmpty\":false}",)"
        R"("{\"Damage\":37.9,\"DamageRange\":{\"x\":20.0,\"y\":45.0}}"]})",
        "", ""};
    return d;
}

class SaveGoldenTest : public SaveFixture {
  protected:
    // Checks (or writes) `record` as the golden file of its type and `method`.
    template <class T, class Same>
    void Golden(const T& record, SaveLoadMethods method, Same&& same) {
        const std::string name = std::string(T::RecordType) + "." + std::string(SaveLoadMethodName(method));
        SaveLoadManager::SetMethod(method);  // the default key
        ASSERT_TRUE(SaveLoadManager::Save(record, name, "Fresh/"));
        const std::string fresh = Slurp(Base() / "Fresh" / name);
        if (std::getenv("KEP_WRITE_GOLDEN") != nullptr) {
            fs::create_directories(kGolden);
            Spit(kGolden / name, fresh);
            std::printf("wrote %s\n", (kGolden / name).c_str());
            return;
        }
        ASSERT_TRUE(fs::exists(kGolden / name)) << name << " is missing: a record type without golden files";
        const std::string golden = Slurp(kGolden / name);
        fs::create_directories(Base() / "Memory");
        Spit(Base() / "Memory" / name, golden);
        const std::optional<T> loaded = SaveLoadManager::Load<T>(name, "Memory/");
        ASSERT_TRUE(loaded) << name << " no longer loads";
        EXPECT_TRUE(same(*loaded, record)) << name << " loads to other values";
        if (!IsEncrypted(method)) {
            EXPECT_EQ(fresh, golden) << name << ": this build writes other bytes";
        }
    }
};

TEST_F(SaveGoldenTest, EveryRecordTypeUnderEveryMethodStillLoadsToTheSameValues) {
    const auto equal = [](const auto& a, const auto& b) { return a == b; };
    for (SaveLoadMethods method : kAllMethods) {
        Golden(MMGameSceneSettings{"Level2", 3}, method, equal);
        Golden(MMSaveLoadInitialPauseSettings{true}, method, equal);
        Golden(GoldenPersistence(), method, equal);
        Golden(GoldenInventory(), method, equal);
        Golden(GoldenComposedInventory(), method, equal);
        Golden(MainframeSaveLoadSettings{1, false}, method, equal);
        Golden(MMPowerGridSettings{true}, method, equal);
        Golden(MMSaveLoadPlayerSettings{12.5f, true, 7.0f, 3.25f}, method, equal);
        Golden(MMSaveLoadDungeonDoorSettings{true}, method, equal);
        KepPersistentDropData drops;
        drops.Append({1.5f, -2.0f, 0.0f}, "Battery", 3);
        Golden(drops, method, equal);
        PersistentDropData singleFolder;
        singleFolder.Append({4.0f, 2.0f, 0.0f}, "Rattle", 1);
        Golden(singleFolder, method, equal);
        Golden(AchievementsSettings{{{"DailyPlayer", 1, true, true}, {"Runner", 7, false, false}}}, method, equal);
        Golden(PhotoCaptureSettings{3, {"SecurityWing.CorridorWest", "SecurityWing.NorthEast"}}, method, equal);
        // Every field kind a record may hold, so the encoding of each is held too.
        Golden(SampleEveryKind(), method,
               [](const EveryKind& a, const EveryKind& b) { return SameBits(a, b); });
    }
    EXPECT_EQ(Warnings() + Errors(), 0);
}

}  // namespace
}  // namespace kep::savetest
