// The save point under a crash after every file operation, and under an injected error in every
// write, flush, rename and close. The save point is what the game does at a save terminal after a
// level exit: the savers write their records to "Memory/" (level exit), write them again (save
// point), and "Memory/" is committed over "Disk/", all on the background writer. A save point
// with a failed write does not commit.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <set>

#include "SaveTestSupport.hpp"
#include "engine/FileUtil.hpp"
#include "support/FaultyFileSystem.hpp"

namespace kep::savetest {
namespace {

// Five records in the four methods; r5 exists only in "Memory/" from the level exit on, and
// "OnlyOnDisk" only in "Disk/".
struct Slot {
    const char* file;
    SaveLoadMethods method;
};
constexpr Slot kSlots[] = {{"r1.bin", SaveLoadMethods::Binary},
                           {"r2.json", SaveLoadMethods::Json},
                           {"r3.sealed", SaveLoadMethods::BinaryEncrypted},
                           {"r4.jsealed", SaveLoadMethods::JsonEncrypted},
                           {"r5.added", SaveLoadMethods::Binary}};
constexpr int kSlotCount = 5;

SmallRecord Generation(int gen) {
    return SmallRecord{gen, gen % 2 == 1, "generation " + std::to_string(gen)};
}

// The generation a file holds, -1 when missing, -2 when it does not load as an intact record.
int GenerationIn(const Slot& slot, const char* folder) {
    SaveLoadManager::SetMethod(slot.method, "soak key");
    const auto r = SaveLoadManager::Load<SmallRecord>(slot.file, folder);
    if (!r)
        return SaveLoadManager::Files().Kind(SaveLoadManager::FilePath(slot.file, folder)) ==
                       FileKind::Missing
                   ? -1
                   : -2;
    if (!(*r == Generation(r->count))) return -2;
    return r->count;
}

CommitResult g_commit = CommitResult::Pending;

// Runs as the game does, on the background writer: every save and the commit are one save point,
// handed over and then waited for. `onSave(slot, gen, ok)` then sees how each save went.
template <class F>
CommitResult RunSavePoint(F&& onSave) {
    SaveLoadManager::BeginSavePoint();
    for (int gen : {1, 2}) {
        for (int s = 0; s < kSlotCount; ++s) {
            SaveLoadManager::SetMethod(kSlots[s].method, "soak key");
            EXPECT_TRUE(SaveLoadManager::Save(Generation(gen), kSlots[s].file, "Memory/"));
        }
    }
    g_commit = CommitResult::Pending;
    EXPECT_EQ(SaveLoadManager::CommitFolder("Memory/", "Disk/", [](CommitResult r) { g_commit = r; }),
              CommitResult::Pending);
    std::optional<SavePointReport> report;
    SaveLoadManager::EndSavePoint([&](const SavePointReport& r) { report = r; });
    SaveLoadManager::FinishPendingWrites();
    EXPECT_TRUE(report.has_value());
    EXPECT_FALSE(SaveLoadManager::WritesPending());
    if (!report || report->writes.size() != 2u * kSlotCount) {
        ADD_FAILURE() << "the save point did not report every write";
        return CommitResult::Failed;
    }
    EXPECT_EQ(report->committed, g_commit == CommitResult::Committed);
    std::size_t i = 0;
    for (int gen : {1, 2})
        for (int s = 0; s < kSlotCount; ++s) onSave(s, gen, report->writes[i++].ok);
    return g_commit;
}

// The state before the save point: generation 0 everywhere (no r5), committed.
void SetUpPreviousSave() {
    for (int s = 0; s < kSlotCount - 1; ++s) {
        SaveLoadManager::SetMethod(kSlots[s].method, "soak key");
        ASSERT_TRUE(SaveLoadManager::Save(Generation(0), kSlots[s].file, "Memory/"));
    }
    SaveLoadManager::SetMethod(SaveLoadMethods::Binary, "soak key");
    ASSERT_TRUE(SaveLoadManager::Save(Generation(0), "OnlyOnDisk", "Disk/"));
    ASSERT_EQ(SaveLoadManager::CommitFolder("Memory/", "Disk/"), CommitResult::Committed);
}

class SavePointTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RuntimeOptions options;
        options.dataDirectory = "/data";
        _runtime = std::make_unique<Runtime>(options);
    }
    void TearDown() override {
        SaveLoadManager::SetFileSystem(nullptr);
        SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
    }

    // Everything a restarted game must find, whatever happened before.
    // "Disk/" must be wholly the old commit or wholly the new one: `newCommit`, or by default what
    // "Memory/" holds (nothing writes there after the commit).
    void ExpectOldOrNew(const std::string& context, bool mustBeNew,
                        const std::vector<std::set<int>>& allowedMemory, std::vector<int> newCommit = {}) {
        SaveLoadManager::RecoverAtStartUp();
        LogCapture checking;
        std::vector<int> disk, memory;
        for (int s = 0; s < kSlotCount; ++s) {
            memory.push_back(GenerationIn(kSlots[s], "Memory/"));
            EXPECT_TRUE(allowedMemory[s].contains(memory.back()))
                << context << ": Memory/" << kSlots[s].file << " holds " << memory.back();
            disk.push_back(GenerationIn(kSlots[s], "Disk/"));
        }
        if (newCommit.empty()) newCommit = memory;
        const std::vector<int> oldCommit{0, 0, 0, 0, -1};
        EXPECT_TRUE(disk == newCommit || (!mustBeNew && disk == oldCommit))
            << context << ": Disk/ holds " << ::testing::PrintToString(disk);
        SaveLoadManager::SetMethod(SaveLoadMethods::Binary, "soak key");
        EXPECT_EQ(SaveLoadManager::Load<SmallRecord>("OnlyOnDisk", "Disk/"), Generation(0)) << context;
        EXPECT_EQ(checking.Count(LogLevel::Warning), 0) << context;
        for (const char* folder : {"/data/MMData", "/data/MMData/Memory", "/data/MMData/Disk"}) {
            std::vector<FolderEntry> entries;
            SaveLoadManager::Files().ListFolder(folder, entries);
            for (const FolderEntry& e : entries)
                EXPECT_TRUE(!IsTemporaryFileName(e.name) && e.name[0] != '.')
                    << context << ": left over " << folder << "/" << e.name;
        }
    }

    std::unique_ptr<Runtime> _runtime;
};

const char* LossName(MemoryFileSystem::Loss loss) {
    switch (loss) {
        case MemoryFileSystem::Loss::Unflushed:
            return "unflushed lost";
        case MemoryFileSystem::Loss::UnflushedData:
            return "unflushed data lost";
        case MemoryFileSystem::Loss::Nothing:
            return "nothing lost";
    }
    return "?";
}

TEST_F(SavePointTest, CrashAfterEveryFileOperationLeavesOldOrNew) {
    const MemoryFileSystem::Loss losses[] = {MemoryFileSystem::Loss::Unflushed,
                                             MemoryFileSystem::Loss::UnflushedData,
                                             MemoryFileSystem::Loss::Nothing};
    // The setup itself must be durable: a power cut right after it changes nothing.
    long operations = 0;
    {
        MemoryFileSystem memory;
        SaveLoadManager::SetFileSystem(&memory);
        SetUpPreviousSave();
        memory.Restart(MemoryFileSystem::Loss::Unflushed);
        ExpectOldOrNew("after the previous save", false, {{0}, {0}, {0}, {0}, {-1}});
        SaveLoadManager::SetFileSystem(&memory);
        const long start = memory.Operations();
        LogCapture quiet;
        ASSERT_EQ(RunSavePoint([](int, int, bool ok) { ASSERT_TRUE(ok); }), CommitResult::Committed);
        operations = memory.Operations() - start;
    }
    ASSERT_GT(operations, 50);

    const std::vector<std::set<int>> anyGeneration{{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {-1, 1, 2}};
    int crashPoints = 0, recoveryCrashPoints = 0;
    for (long k = 0; k <= operations; ++k) {
        for (MemoryFileSystem::Loss loss : losses) {
            MemoryFileSystem memory;
            {
                LogCapture quiet;
                SaveLoadManager::SetFileSystem(&memory);
                SetUpPreviousSave();
                memory.CrashAfter(k);
                RunSavePoint([](int, int, bool) {});
            }
            memory.Restart(loss);
            ++crashPoints;
            const std::string context = "crash after operation " + std::to_string(k) + ", " + LossName(loss);

            // Start-up recovery may itself be cut short, any number of times over.
            MemoryFileSystem afterCrash = memory;
            long recoveryOps = 0;
            {
                SaveLoadManager::SetFileSystem(&afterCrash);
                const long before = afterCrash.Operations();
                LogCapture quiet;
                SaveLoadManager::RecoverAtStartUp();
                recoveryOps = afterCrash.Operations() - before;
            }
            for (long j = 0; j < recoveryOps; ++j) {
                MemoryFileSystem again = memory;
                SaveLoadManager::SetFileSystem(&again);
                again.CrashAfter(j);
                {
                    LogCapture quiet;
                    SaveLoadManager::RecoverAtStartUp();
                }
                again.Restart(MemoryFileSystem::Loss::Unflushed);
                SaveLoadManager::SetFileSystem(&again);
                ++recoveryCrashPoints;
                ExpectOldOrNew(context + ", then recovery cut after " + std::to_string(j), false,
                               anyGeneration, {2, 2, 2, 2, 2});
            }

            SaveLoadManager::SetFileSystem(&memory);
            ExpectOldOrNew(context, k == operations, anyGeneration, {2, 2, 2, 2, 2});
            if (HasFailure()) return;
        }
    }
    std::printf(
        "save point: %ld file operations; %d crash points (x3 loss models), %d more inside recovery\n",
        operations, crashPoints, recoveryCrashPoints);
}

TEST_F(SavePointTest, InjectedErrorsKeepThePreviousSaveAndAreLogged) {
    // How often each call happens in one save point.
    std::map<FsCall, int> calls;
    {
        MemoryFileSystem memory;
        FaultyFileSystem counting(memory);
        SaveLoadManager::SetFileSystem(&counting);
        SetUpPreviousSave();
        std::map<FsCall, int> before;
        for (FsCall c : {FsCall::Write, FsCall::Sync, FsCall::Rename, FsCall::Close})
            before[c] = counting.Calls(c);
        ASSERT_EQ(RunSavePoint([](int, int, bool ok) { ASSERT_TRUE(ok); }), CommitResult::Committed);
        for (auto& [c, n] : before) calls[c] = counting.Calls(c) - n;
    }

    struct Variant {
        const char* name;
        int error;
        std::size_t writeCap;
    };
    const Variant variants[] = {
        {"no space", ENOSPC, 0}, {"I/O error", EIO, 0}, {"short writes, then no space", ENOSPC, 5}};
    int injected = 0;
    for (const auto& [call, count] : calls) {
        for (const Variant& v : variants) {
            if (v.writeCap != 0 && call != FsCall::Write) continue;
            for (int n = 1; n <= count; ++n) {
                MemoryFileSystem memory;
                FaultyFileSystem faulty(memory);
                SaveLoadManager::SetFileSystem(&faulty);
                SetUpPreviousSave();
                faulty.FailCall(call, n, v.error);
                faulty.LimitWrites(v.writeCap);
                std::vector<std::set<int>> allowed(kSlotCount);
                std::vector<int> last{0, 0, 0, 0, -1};
                LogCapture log;
                const CommitResult commit = RunSavePoint([&](int s, int gen, bool ok) {
                    allowed[s] = {last[s], gen};
                    if (ok) {
                        allowed[s] = {gen};
                        last[s] = gen;
                    }
                });
                const std::string context =
                    std::string(FsCallName(call)) + " #" + std::to_string(n) + ": " + v.name;
                ASSERT_EQ(faulty.Injected(), 1) << context;
                ++injected;
                EXPECT_GE(log.Count(LogLevel::Error), 1) << context << ": the failure must be logged";
                // The saves after a failed one still happen; only the failed one may keep its old value.
                faulty.Clear();
                ExpectOldOrNew(context, commit == CommitResult::Committed, allowed);
                if (HasFailure()) return;
            }
        }
    }
    // Short writes alone are no failure at all.
    {
        MemoryFileSystem memory;
        FaultyFileSystem faulty(memory);
        SaveLoadManager::SetFileSystem(&faulty);
        SetUpPreviousSave();
        faulty.LimitWrites(3);
        LogCapture log;
        EXPECT_EQ(RunSavePoint([](int, int, bool ok) { EXPECT_TRUE(ok); }), CommitResult::Committed);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        ExpectOldOrNew("short writes", true, {{2}, {2}, {2}, {2}, {2}});
    }
    std::printf("save point: %d writes, %d flushes, %d renames, %d closes; %d errors injected\n",
                calls[FsCall::Write], calls[FsCall::Sync], calls[FsCall::Rename], calls[FsCall::Close],
                injected);
}

// The same on the real file system for one record: the fault paths end in real unlinks and renames.
TEST_F(SaveFixture, InjectedErrorsOnTheRealFileSystemKeepTheOldFile) {
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{1, true, "old"}, "real", "Memory/"));
    const std::string old = Slurp(Base() / "Memory" / "real");
    for (FsCall call : {FsCall::CreateNew, FsCall::Write, FsCall::Sync, FsCall::Close, FsCall::Rename}) {
        FaultyFileSystem faulty(RealFileSystem());
        SaveLoadManager::SetFileSystem(&faulty);
        faulty.FailCall(call, 1, call == FsCall::Write ? ENOSPC : EIO);
        log.Clear();
        EXPECT_FALSE(SaveLoadManager::Save(SmallRecord{2, false, "new"}, "real", "Memory/"))
            << FsCallName(call);
        EXPECT_EQ(Errors(), 1) << FsCallName(call);
        EXPECT_EQ(Slurp(Base() / "Memory" / "real"), old) << FsCallName(call);
        EXPECT_EQ(NamesIn(Base() / "Memory"), std::vector<std::string>{"real"})
            << "temporary left by " << FsCallName(call);
    }
}

}  // namespace
}  // namespace kep::savetest
