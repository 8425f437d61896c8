// Save points on the background writer: the main thread hands a save point over and goes on; every
// later read, change and save point comes after it; waiting is bounded when asked to be.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SaveTestSupport.hpp"
#include "support/GatedFileSystem.hpp"

namespace kep::savetest {
namespace {

using namespace std::chrono_literals;

// The fixture puts a gated file system under SaveLoadManager, so a test can hold the writes back,
// look at the state in between and then let them run.
class SaveWriterTest : public SaveFixture {
  public:
    SaveWriterTest() { SaveLoadManager::SetFileSystem(&gate); }
    // The gate has to open first, because an unbounded FinishPendingWrites behind a held gate
    // would not return. The thread is joined here since destroying a joinable std::thread ends the
    // program. A failed ASSERT leaves a test early, so neither step may rely on the test having
    // done it.
    ~SaveWriterTest() override {
        gate.Release();
        SaveLoadManager::FinishPendingWrites();
        if (releaser.joinable()) releaser.join();
    }

    // A save point writing `count` to "Memory/" and committing it; its report lands in `reports`.
    void HandOverSavePoint(int count) {
        SaveLoadManager::BeginSavePoint();
        EXPECT_TRUE(SaveLoadManager::Save(SmallRecord{count, false, "r"}, "r", "Memory/"));
        EXPECT_EQ(SaveLoadManager::CommitFolder("Memory/", "Disk/"), CommitResult::Pending);
        SaveLoadManager::EndSavePoint([this](const SavePointReport& r) { reports.push_back(r); });
    }
    // Opens the gate from a second thread, because the main thread will by then be blocked in a
    // call that waits for the writer. Join an earlier releaser before calling this again:
    // assigning over a joinable std::thread terminates.
    void ReleaseSoon() {
        releaser = std::thread([this] {
            std::this_thread::sleep_for(30ms);
            gate.Release();
        });
    }
    std::optional<int> CountIn(const char* folder) {
        const auto r = SaveLoadManager::Load<SmallRecord>("r", folder);
        return r ? std::optional<int>(r->count) : std::nullopt;
    }

    GatedFileSystem gate{RealFileSystem()};
    std::thread releaser;
    std::vector<SavePointReport> reports;
};

TEST_F(SaveWriterTest, ASavePointReturnsAtOnceAndAReadWaitsForIt) {
    // Leaves 1 in "Disk/" with the gate open, so a later read that failed to wait would find 1
    // instead of 2.
    HandOverSavePoint(1);
    ASSERT_TRUE(SaveLoadManager::FinishPendingWrites());
    ASSERT_EQ(reports.size(), 1u);

    // Held before the hand-over, or the writer could finish before WritesPending is asked.
    gate.Hold();
    HandOverSavePoint(2);
    EXPECT_TRUE(SaveLoadManager::WritesPending()) << "the save point is still being written";
    EXPECT_FALSE(SaveLoadManager::FinishPendingWrites(10ms)) << "a bounded wait gives up";
    EXPECT_EQ(reports.size(), 1u) << "nothing is reported before it has run";

    ReleaseSoon();
    // Load blocks here until the releaser opens the gate. The second report has also arrived when
    // it returns, without a call to FinishPendingWrites.
    EXPECT_EQ(CountIn("Disk/"), 2) << "the read came after the commit";
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[1].ok);
    EXPECT_TRUE(reports[1].committed);
    ASSERT_EQ(reports[1].writes.size(), 1u);
    EXPECT_EQ(reports[1].writes[0].path, Base() / "Memory" / "r");
    EXPECT_FALSE(SaveLoadManager::WritesPending());
}

TEST_F(SaveWriterTest, WhatComesAfterASavePointWaitsForIt) {
    struct Case {
        const char* what;
        void (*after)(SaveWriterTest&);
        std::optional<int> memory, disk;
        std::size_t reports;
    };
    // Each case starts with a held save point of 2. In the last one, a Save that overtook it would
    // leave 2 in "Memory/" instead of 4.
    const Case cases[] = {
        {"a later save point supersedes it", [](SaveWriterTest& t) { t.HandOverSavePoint(3); }, 3, 3, 2},
        {"a new game deletes the commit after it",
         [](SaveWriterTest&) { SaveLoadManager::DeleteSaveFolder("Disk/"); }, 2, std::nullopt, 1},
        {"a level exit writes the working copy after it",
         [](SaveWriterTest&) { ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{4, false, "r"}, "r", "Memory/")); },
         4, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        gate.Hold();
        HandOverSavePoint(2);
        ReleaseSoon();
        c.after(*this);
        // Joined before the next round, so that this round's late Release cannot open the gate the
        // next round holds.
        releaser.join();
        SaveLoadManager::FinishPendingWrites();
        EXPECT_EQ(CountIn("Memory/"), c.memory);
        EXPECT_EQ(CountIn("Disk/"), c.disk);
        ASSERT_EQ(reports.size(), c.reports);
        for (const SavePointReport& r : reports) EXPECT_TRUE(r.ok && r.committed);
        SaveLoadManager::DeleteSaveFolder("Memory/");
        SaveLoadManager::DeleteSaveFolder("Disk/");
    }
}

TEST_F(SaveWriterTest, ItsErrorsAreLoggedOnTheMainThreadWhenReported) {
    SaveLoadManager::BeginSavePoint();
    // A bad name is refused at once; the save point then must not commit what it has.
    EXPECT_FALSE(SaveLoadManager::Save(SmallRecord{1, false, "r"}, "../r", "Memory/"));
    EXPECT_TRUE(SaveLoadManager::Save(SmallRecord{1, false, "r"}, "r", "Memory/"));
    SaveLoadManager::CommitFolder("Memory/", "Disk/");
    // Drops whatever was logged up to here, so the count of 1 below covers just the end of the
    // save point and its report.
    log.Clear();
    SaveLoadManager::EndSavePoint([this](const SavePointReport& r) { reports.push_back(r); });
    // True means that the waiting ended, not that the save point succeeded: its report below says
    // ok is false.
    ASSERT_TRUE(SaveLoadManager::FinishPendingWrites());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].ok);
    EXPECT_FALSE(reports[0].committed);
    EXPECT_EQ(Errors(), 1) << "the skipped commit, naming the refused file";
    EXPECT_EQ(CountIn("Memory/"), 1);
    EXPECT_EQ(CountIn("Disk/"), std::nullopt);
}

}  // namespace
}  // namespace kep::savetest
