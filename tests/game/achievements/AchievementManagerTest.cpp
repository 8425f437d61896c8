// The achievement manager (progress, completion, claims into the stash) and the achievements file.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "framework/save/SaveLoadManager.hpp"
#include "game/achievements/AchievementTestSupport.hpp"

namespace kep {
namespace {

using test::AchievementEvents;

// Takes achievements from first progress to a paid-out reward, checking what the manager holds in
// memory and what lands on disk. A record leaves the available list for the completed one when it
// reaches its target, and moves on to the claimed one once its reward is in the stash. The manager
// tests follow that path through the list getters and a recorder of raised events. The file tests
// put rows on disk or let the saver write them, start or reload a manager, and compare records or
// files. The save method is set through a static call, so tests choose it before they save or load
// directly.
class AchievementManagerTest : public test::AchievementFixture {};

// Steps of 3 and 4 against a target of 5 would make 7, so the second is cut to 5 and completes the
// record. After that it is out of the available list, and neither more progress nor a forced
// completion may raise the completion event again.
TEST_F(AchievementManagerTest, ProgressCompletesOnceAndStaysWithinTheTarget) {
    auto& m = MakeManager({Record("Runner", 5), Record("Big", INT_MAX)});
    AchievementEvents events;
    m.IncreaseProgress("Runner", 3);
    m.IncreaseProgress("Runner", 4);
    AchievementSO* runner = m.GetAchievementFromMainList("Runner");
    EXPECT_EQ(runner->currentProgress, 5) << "clamped at the target";
    EXPECT_TRUE(runner->IsComplete());
    EXPECT_EQ(m.GetCompletedAchievement("Runner"), runner);
    EXPECT_EQ(m.GetAvailableAchievement("Runner"), nullptr);
    m.IncreaseProgress("Runner", 1);
    m.ForceCompleteAchievement("Runner");
    EXPECT_EQ(events.Count("OnAchievementComplete"), 1) << "completed and claimed ones are no longer available";

    // INT_MAX - 1 leaves room for 1 more, and adding 10 in a signed int would be undefined
    // behaviour. The clamp therefore has to work without first forming that sum as an int.
    m.IncreaseProgress("Big", INT_MAX - 1);
    m.IncreaseProgress("Big", 10);
    EXPECT_EQ(m.GetAchievementFromMainList("Big")->currentProgress, INT_MAX) << "no wrap-around";
    // An unknown id has to be ignored. There is nothing to expect here; the call just must not
    // crash.
    m.IncreaseProgress("Nobody", 1);
}

TEST_F(AchievementManagerTest, SortingAgainDoesNotDuplicateEntries) {
    auto& m = MakeManager({Record("A", 2), Record("B", 2)});
    // The recorder starts after MakeManager, so the sorting done on activation is not counted: two
    // explicit sortings of two records give the 4 updates expected below.
    AchievementEvents events;
    m.InitAchievements();
    m.InitAchievements();
    EXPECT_EQ(m.GetAvailableAchievements().size(), 2u);
    m.ForceCompleteAchievement("A");
    m.ForceCompleteAchievement("A");
    EXPECT_EQ(events.Count("OnAchievementComplete", "A"), 1);
    EXPECT_EQ(m.GetAchievementFromMainList("A")->currentProgress, 2);
    EXPECT_EQ(events.Count("UpdateAchievementUI"), 4) << "one per record and sorting";

    // A reset also brings back what was completed: A returns to the available list with progress
    // 0, which makes 2 available and none completed.
    m.ResetAchievementsGameData();
    EXPECT_EQ(m.GetAvailableAchievements().size(), 2u);
    EXPECT_EQ(m.GetCompletedAchievements().size(), 0u);
    EXPECT_EQ(m.GetAchievementFromMainList("A")->currentProgress, 0);
}

// Each refusal leaves the achievement completed and unclaimed, and says why.
TEST_F(AchievementManagerTest, ClaimsGrantTheRewardFirstAndRefuseSoundly) {
    struct Case {
        const char* name;
        int stashSlots;        // 0: no stash, only a run inventory of that name
        int batteriesHeld;
        bool claimed;
        const char* expectEvent;  // "IsInventoryFull" or "AchievementClaimRefused" or ""
    };
    // The reward is 5 units in each case. With 30 held the claim is paid and makes 35; with 31 it
    // is refused although 8 slots and a maximum of 200 leave space, so that limit depends on the
    // amount held. With one slot stacked to 30 and 28 in it, 2 units would fit and 3 would not, so
    // the whole claim is refused.
    const Case cases[] = {
        {"room", 4, 0, true, ""},
        {"30 held", 8, 30, true, ""},
        {"31 held", 8, 31, false, "IsInventoryFull"},
        {"no room for all units", 1, 28, false, "IsInventoryFull"},
        {"no stash", 0, 0, false, "AchievementClaimRefused"},
    };
    // Batteries stack 5 to a slot on their own, but rewards stack 30; allow enough in all.
    WriteItem("Cell", R"("MaximumStack": 5, "MaximumQuantity": 200)");
    // Each case gets its own runtime and data folder, so a stash saved by one cannot be loaded by
    // the next. The item definitions come from one shared content folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime fresh(DataAt(Dir() / c.name));
        ContentLibrary::Use(fresh, Dir() / "content");
        auto cell = ItemLibrary::Find(fresh, "Cell");
        ASSERT_TRUE(cell);
        SceneObject& holder = fresh.CreateObject("StashInventory");
        // Kept inactive until the slot count is set, so that the component does not start up with
        // its default fields.
        holder.SetActive(false);
        Inventory* stash = nullptr;
        if (c.stashSlots > 0) {
            auto& s = holder.AddComponent<PermanentInventoryKep>();
            s.NumberOfSlots = c.stashSlots;
            stash = &s;
        } else {
            // A plain Inventory has the right name but is not the permanent kind, so the claim has
            // to be refused instead of paid into it.
            holder.AddComponent<Inventory>().NumberOfSlots = 4;
        }
        holder.SetActive(true);
        if (stash && c.batteriesHeld > 0)
            static_cast<PermanentInventoryKep*>(stash)->AddItemForceStack(cell.get(), c.batteriesHeld, 30);
        SceneObject& o = fresh.CreateObject("Achievements");
        o.SetActive(false);
        auto& m = o.AddComponent<KepAchievementManager>();
        m.allAchievementList = {Record("Runner", 1, cell, 5)};
        m.TargetInventoryName = "StashInventory";
        o.SetActive(true);
        AchievementEvents events;
        m.ForceCompleteAchievement("Runner");
        m.ClaimAchievement("Runner");
        AchievementSO* runner = m.GetAchievementFromMainList("Runner");
        // The flag on the record and the manager's lists have to agree: a paid claim moves the
        // record from completed to claimed, a refused one leaves it where it was.
        EXPECT_EQ(runner->IsClaimed(), c.claimed);
        EXPECT_EQ(m.GetClaimedAchievement("Runner") != nullptr, c.claimed);
        EXPECT_EQ(m.GetCompletedAchievement("Runner") != nullptr, !c.claimed);
        EXPECT_EQ(events.Count("OnAchievementClaimed"), c.claimed ? 1 : 0);
        // A refused claim must not pay out in part: 28 held stays 28, not 30. A paid one takes 30
        // to 35.
        if (stash) {
            EXPECT_EQ(stash->QuantityOf("Cell"), c.batteriesHeld + (c.claimed ? 5 : 0));
        }
        EXPECT_EQ(events.full.size(), std::string(c.expectEvent) == "IsInventoryFull" ? 1u : 0u);
        EXPECT_EQ(events.Count("AchievementClaimRefused", KepAchievementManager::NoStashMessage),
                  std::string(c.expectEvent) == "AchievementClaimRefused" ? 1 : 0);
        fresh.Quit();
    }
}

// Claiming writes the stash to disk at once: no save event and no tick comes between the claim and
// the check for its file.
TEST_F(AchievementManagerTest, AClaimedRewardIsCommittedToTheStashFolder) {
    auto& stash = MakeStash(4);
    auto& m = MakeManager({Record("Runner", 1, ItemOf("Medkit"), 1), Record("OnDeath", 1)});
    m.ForceCompleteAchievement("Runner");
    m.ClaimAchievement("Runner");
    EXPECT_TRUE(std::filesystem::exists(Dir() / "data" / "MMData" / "PermanentData" / stash.SaveFileName()));
    EXPECT_EQ(stash.QuantityOf("Medkit"), 1);

    LogCapture log;
    m.ForceCompleteAchievement("OnDeath");
    m.ClaimAchievement("OnDeath");
    EXPECT_TRUE(log.Contains("Reward not applicable for this achievement"));
    EXPECT_FALSE(m.GetAchievementFromMainList("OnDeath")->IsClaimed()) << "an achievement without reward stays complete";
    m.ClaimAchievement("Nobody");
    EXPECT_TRUE(log.Contains("Reward not applicable for this achievement"));
}

class AchievementFileTest : public test::AchievementFixture {
  protected:
    std::filesystem::path File() const { return Dir() / "data" / "MMData" / "Data" / "Achievements.QDX"; }
    // Directory iteration has no defined order, so the names are sorted; a plain file name then
    // comes before the same name with a suffix. The folder has to exist, or the iterator throws.
    std::vector<std::string> FilesInDataFolder() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(File().parent_path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AchievementFileTest, CompletionsAndClaimsAreWrittenAndReadBack) {
    MakeStash(4);
    auto& m = MakeManager({Record("A", 3), Record("B", 2, ItemOf("Medkit"), 1), Record("C", 4)}, true);
    Run(0.05f);
    m.IncreaseProgress("A", 1);
    // This save catches A at 1. B is completed and claimed afterwards with no further trigger from
    // the test, yet its row below has both flags set, so those steps must lead to a write of their
    // own.
    kep::GameEvent::Trigger("SaveAchievements");
    m.ForceCompleteAchievement("B");
    m.ClaimAchievement("B");
    ASSERT_TRUE(std::filesystem::exists(File()));
    SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
    auto record = SaveLoadManager::Load<AchievementsSettings>("Achievements.QDX", "Data/");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->achievements.size(), 3u);
    EXPECT_EQ(record->achievements[0], (AchievementDataSLSettings{"A", 1, false, false})) << "designer order";
    EXPECT_EQ(record->achievements[1], (AchievementDataSLSettings{"B", 2, true, true}));

    // Clearing the records in memory leaves the file alone, so the values found after Load come
    // from disk. A and C are then available and B is claimed.
    m.ResetAchievementsRuntimeData();
    kep::GameEvent::Trigger("Load");
    EXPECT_EQ(m.GetAchievementFromMainList("A")->currentProgress, 1);
    EXPECT_EQ(m.GetClaimedAchievement("B"), m.GetAchievementFromMainList("B"));
    EXPECT_EQ(m.GetAvailableAchievements().size(), 2u);
}

// A file written by hand or an older game: what it may put in is checked row by row.
TEST_F(AchievementFileTest, RowsAreCheckedAndUnknownOnesIgnored) {
    AchievementsSettings written;
    // Against targets of 5, 3 and 2, A's 99 is cut to 5 and so counts as complete although its
    // flags are false, B has a flag set with only 1 of 3 reached, "Gone" matches no record, and
    // C's -4 becomes 0. "New" has no row at all. That leaves A completed and B, C and New
    // available.
    written.achievements = {{"A", 99, false, false}, {"B", 1, true, false}, {"Gone", 5, true, true}, {"C", -4, false, false}};
    SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
    ASSERT_TRUE(SaveLoadManager::Save(written, "Achievements.QDX", "Data/"));
    auto& m = MakeManager({Record("A", 5), Record("B", 3), Record("C", 2), Record("New", 2)}, true);
    Run(0.05f);
    AchievementSO* a = m.GetAchievementFromMainList("A");
    EXPECT_EQ(a->currentProgress, 5);
    EXPECT_TRUE(a->IsComplete());
    EXPECT_FALSE(m.GetAchievementFromMainList("B")->IsClaimed()) << "claimed but never complete";
    EXPECT_EQ(m.GetAchievementFromMainList("C")->currentProgress, 0);
    EXPECT_EQ(m.GetCompletedAchievements().size(), 1u);
    EXPECT_EQ(m.GetAvailableAchievements().size(), 3u);
}

TEST_F(AchievementFileTest, AnUnreadableFileIsSetAsideNotOverwritten) {
    struct Case {
        const char* name;
        void (*damage)(const std::filesystem::path&);
    };
    const Case cases[] = {
        {"torn", [](const std::filesystem::path& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); }},
        {"another method", [](const std::filesystem::path&) {
             // A whole file, but in another format than the expected Binary. The method stays on
             // Json afterwards; the loop sets Binary again before it writes the next good file.
             AchievementsSettings r;
             r.achievements = {{"A", 2, false, false}};
             SaveLoadManager::SetMethod(SaveLoadMethods::Json);
             SaveLoadManager::Save(r, "Achievements.QDX", "Data/");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the file set aside by the case before, which would otherwise upset the count
        // of two files below.
        std::filesystem::remove_all(Dir() / "data" / "MMData" / "Data");
        AchievementsSettings good;
        good.achievements = {{"A", 2, false, false}};
        SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
        ASSERT_TRUE(SaveLoadManager::Save(good, "Achievements.QDX", "Data/"));
        c.damage(File());
        // The bytes are read before the new runtime starts, because from then on the damaged file
        // may be moved aside.
        std::ifstream in(File(), std::ios::binary);
        const std::string damaged((std::istreambuf_iterator<char>(in)), {});

        LogCapture log;
        Runtime fresh(DataAt(Dir()));
        SceneObject& o = fresh.CreateObject("Achievements");
        o.SetActive(false);
        auto& m = o.AddComponent<KepAchievementManager>();
        m.allAchievementList = {Record("A", 3)};
        o.AddComponent<AchievementsSaveLoadSettings>();
        o.SetActive(true);
        fresh.Tick(0.02f);
        // Both damaged files were made from A at 2, so a progress of 0 shows that nothing was
        // taken from them.
        EXPECT_EQ(m.GetAchievementFromMainList("A")->currentProgress, 0);
        EXPECT_GT(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
        m.IncreaseProgress("A", 1);
        kep::GameEvent::Trigger("SaveAchievements");
        // Two files have to remain: a new one under the usual name and the damaged one, renamed.
        // rfind from position 0 tests for a prefix, as the end of the new name is not fixed here.
        const auto names = FilesInDataFolder();
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0], "Achievements.QDX");
        EXPECT_EQ(names[1].rfind("Achievements.QDX.corrupt-", 0), 0u) << names[1];
        std::ifstream kept(File().parent_path() / names[1], std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), damaged);
        fresh.Quit();
    }
}

}  // namespace
}  // namespace kep
