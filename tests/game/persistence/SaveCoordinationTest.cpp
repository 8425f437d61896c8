// The three components that coordinate saving: the save manager (commit, quit, scene loaded), the
// file copier and the persistence manager, plus the save terminal and the persistent marker.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "PersistenceFixture.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "framework/managers/CheckPoint.hpp"
#include "framework/managers/LevelManager.hpp"
#include "game/persistence/FileCopier.hpp"
#include "game/persistence/GameSaveTerminal.hpp"
#include "game/persistence/KepGameSaveManager.hpp"
#include "game/persistence/KepMMPersistent.hpp"
#include "game/persistence/KepPersistenceManager.hpp"
#include "game/persistence/SaverBase.hpp"
#include "support/FaultyFileSystem.hpp"
#include "support/GatedFileSystem.hpp"

namespace kep {
namespace {

// Drives the saving components through game events and reads the folders back. Savers write their
// records to Memory/ on "Save", the copier merges Memory/ into Disk/ on "SaveToDisk", and quitting
// raises "DeleteFromMemory", which clears the working copy. The tests judge a step by the files'
// values, the captured log and the names of the events raised. Components must exist, and the save
// manager must have been ticked once, before the event they are to react to. The installed file
// system is shared by all savers, so a test that replaces it puts it back before its own object
// goes away.
struct Marker {
    static constexpr std::string_view RecordType = "Marker";
    int value = 0;
    template <class V>
    void Visit(V& v) {
        v("value", value);
    }
};

class SaveCoordinationTest : public testing::PersistenceFixture {
  protected:
    // The assertion sits in a void helper, so a failed write ends only Put and marks the test as
    // failed; the calling test runs on.
    void Put(const std::string& file, const std::string& folder, int value) {
        ASSERT_TRUE(SaveLoadManager::Save(Marker{value}, file, folder));
    }
    // A file that does not load gives nullopt, which compares unequal to every number, so a check
    // such as Read(...) == 1 covers both a missing file and a wrong value.
    std::optional<int> Read(const std::string& file, const std::string& folder) {
        auto m = SaveLoadManager::Load<Marker>(file, folder);
        return m ? std::optional<int>(m->value) : std::nullopt;
    }
    testing::GameEventRecorder events;
};

// No saver and no copier exist here, so no file matters: only the order of the events is checked.
// "Save" has to come first because the copier can only commit what the savers have already written
// to Memory/.
TEST_F(SaveCoordinationTest, CommittingRaisesSaveThenSaveToDiskAndQuittingDeletesThenAnnounces) {
    auto& manager = rt.CreateObject("SaveManager").AddComponent<KepGameSaveManager>();
    rt.CreateObject("Terminal").AddComponent<GameSaveTerminal>();
    // The save manager subscribes when it starts, which takes a tick after it is created.
    rt.Tick(0.02f);
    rt.Find("Terminal")->GetComponent<GameSaveTerminal>()->SaveGame();
    EXPECT_EQ(events.names, (std::vector<std::string>{"Save", "SaveToDisk"}));
    // Emptied so that the next comparison holds the events of quitting alone.
    events.names.clear();
    rt.Quit();
    EXPECT_EQ(events.names, (std::vector<std::string>{"DeleteFromMemory", "OnApplicationQuit"}));
    EXPECT_EQ(manager.PointOfEntryID, 0);
}

// A saver of one number, written the way game savers are.
class MarkerSaver : public KepSaver<Marker> {
  public:
    MarkerSaver() : KepSaver("Marker", ".marker") {}
    int value = 0;
    // Writes only to the working folder; the value reaches Disk/ when the copier hears
    // "SaveToDisk" afterwards.
    void OnGameEvent(const GameEvent& e) override {
        if (e.EventName == "Save") SaveToMemory(Marker{value});
    }
};

// Only entries of level Error count, so the same text logged as a warning or as information does
// not satisfy a check.
bool ErrorMentions(const LogCapture& log, std::string_view text) {
    for (const LogEntry& e : log.Entries())
        if (e.level == LogLevel::Error && e.text.find(text) != std::string::npos) return true;
    return false;
}

// Commits 1, lets save points with the value 2 fail, then commits 3. Because each attempt has its
// own number, a read of Disk/ tells which save point it came from.
TEST_F(SaveCoordinationTest, ASavePointWhoseWritesFailKeepsTheCommittedSaveAndSaysSo) {
    auto& manager = rt.CreateObject("SaveManager").AddComponent<KepGameSaveManager>();
    rt.CreateObject("Copier").AddComponent<FileCopier>();
    auto& first = rt.CreateObject("First").AddComponent<MarkerSaver>();
    auto& second = rt.CreateObject("Second").AddComponent<MarkerSaver>();
    // Both savers would otherwise write Marker.marker; this one now writes Other.marker, so a
    // failure can be tied to one saver by file name.
    second.FileName = "Other";
    rt.Tick(0.02f);
    // Runs one whole save point: both savers get the value, the manager starts the save, and the
    // wait returns whether it was committed. Without the wait the checks would race with the
    // writing.
    const auto savePoint = [&](int value) {
        first.value = second.value = value;
        manager.SaveGameToDisk();
        return manager.WaitForSave();
    };
    ASSERT_TRUE(savePoint(1));
    ASSERT_EQ(Read("Marker.marker", "Disk/"), 1);

    // A full disk fails every write, or only one saver's (the later registered hears "Save"
    // first): either way nothing is committed.
    struct Case {
        const char* what;
        std::vector<int> failingWrites;  // which writes from now fail (1-based)
        std::vector<const char*> named;  // files the log must name
    };
    // In the second case write 1 belongs to Other.marker, so the other saver's 2 can still be
    // written to Memory/. Disk/ must keep 1 for both files all the same: a save point is committed
    // whole or not at all.
    const Case cases[] = {{"disk full", {1, 2, 3, 4, 5, 6, 7, 8}, {"Marker.marker", "Other.marker"}},
                          {"one write fails", {1}, {"Other.marker"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaultyFileSystem faulty(RealFileSystem());
        SaveLoadManager::SetFileSystem(&faulty);
        for (int n : c.failingWrites) faulty.FailCall(FsCall::Write, n, ENOSPC);
        // A new capture for each case, so errors logged by the previous one cannot satisfy this
        // one's checks.
        LogCapture log;
        EXPECT_FALSE(savePoint(2));
        // Has to happen before the reads below, which should see the real files, and before the
        // local file system is destroyed at the end of this pass, which would leave the manager
        // with a dangling pointer.
        SaveLoadManager::SetFileSystem(nullptr);
        EXPECT_TRUE(manager.LastSaveFailed()) << "a toast can show it";
        EXPECT_FALSE(log.Contains("Files copied successfully!"));
        for (const char* file : c.named) EXPECT_TRUE(ErrorMentions(log, file)) << file;
        EXPECT_TRUE(ErrorMentions(log, "save point failed"));
        EXPECT_EQ(Read("Marker.marker", "Disk/"), 1) << "the committed save is kept";
        EXPECT_EQ(Read("Other.marker", "Disk/"), 1);
    }

    // A failure does not stick: the next good save point clears the flag and replaces the
    // committed 1 with 3.
    LogCapture log;
    EXPECT_TRUE(savePoint(3));
    EXPECT_FALSE(manager.LastSaveFailed());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Files copied successfully!"));
    EXPECT_EQ(Read("Other.marker", "Disk/"), 3);
}

// Quitting gives a running save point up to QuitWaitLimit to finish. If it finishes, the working
// folder is deleted as usual; if not, the deletion is left out and an error is logged, because the
// copy still needs Memory/ as its source.
TEST_F(SaveCoordinationTest, QuittingWaitsForTheSavePointBeingWrittenButNotForever) {
    using namespace std::chrono_literals;
    struct Case {
        const char* what;
        std::chrono::milliseconds limit;
        bool releasedDuringTheWait;
    };
    // The first case is released after about 30 ms, far inside its 5000 ms limit. In the second
    // nobody releases the gate during the wait, so its 30 ms run out.
    for (const Case& c : {Case{"written in time", 5000ms, true}, Case{"still held", 30ms, false}}) {
        SCOPED_TRACE(c.what);
        // Quitting ends a runtime, so each case makes its own over the fixture's data directory.
        Runtime run(Options(dataDir));
        auto& manager = run.CreateObject("SaveManager").AddComponent<KepGameSaveManager>();
        run.CreateObject("Copier").AddComponent<FileCopier>();
        run.CreateObject("Saver").AddComponent<MarkerSaver>().value = 7;
        run.Tick(0.02f);
        GatedFileSystem gate(RealFileSystem());
        // Held before it is installed, so that the save point cannot slip through before the test
        // looks at it.
        gate.Hold();
        SaveLoadManager::SetFileSystem(&gate);
        manager.QuitWaitLimit = c.limit;
        manager.SaveGameToDisk();
        EXPECT_TRUE(manager.SavePending()) << "the frame goes on while the save point is written";
        // Stays without a thread in the held case, which is why the join below asks joinable()
        // first.
        std::thread releaser;
        if (c.releasedDuringTheWait)
            releaser = std::thread([&] {
                std::this_thread::sleep_for(30ms);
                gate.Release();
            });
        // Drops the events of the save point, so that front() is the first event raised by
        // quitting.
        events.names.clear();
        LogCapture log;
        run.Quit();
        const bool deleted = !events.names.empty() && events.names.front() == "DeleteFromMemory";
        EXPECT_EQ(deleted, c.releasedDuringTheWait);
        EXPECT_EQ(ErrorMentions(log, "did not finish"), !c.releasedDuringTheWait);
        // In the held case this is what lets the save point finish at last; in the other the gate
        // is already open or about to be opened by the thread.
        gate.Release();
        // The thread uses the gate by reference, so it must end before the gate does; destroying a
        // joinable std::thread would also terminate the program.
        if (releaser.joinable()) releaser.join();
        SaveLoadManager::SetFileSystem(nullptr);
        EXPECT_EQ(Read("Marker.marker", "Disk/"), 7) << "the save point is committed either way";
        // Removes the committed 7, which would otherwise let the next case pass without writing
        // anything.
        SaveLoadManager::DeleteSaveFolder("Disk/");
    }
}

// Every flush, rename and link of a save point, the commit included, goes through the save/load
// manager's file system: with one that exists only in memory, the whole save point still works.
TEST_F(SaveCoordinationTest, AWholeSavePointGoesThroughTheInstalledFileSystem) {
    MemoryFileSystem memory;
    // No call is told to fail, so this one only counts the calls and passes them on to the memory
    // file system.
    FaultyFileSystem counting(memory);
    RuntimeOptions options;
    // A directory that does not exist on the real disk. Any step that went around the installed
    // file system would fail or create it, and the last check looks for that.
    options.dataDirectory = "/nowhere-on-disk";
    Runtime run(options);
    SaveLoadManager::SetFileSystem(&counting);
    auto& manager = run.CreateObject("SaveManager").AddComponent<KepGameSaveManager>();
    run.CreateObject("Copier").AddComponent<FileCopier>();
    run.CreateObject("Saver").AddComponent<MarkerSaver>().value = 3;
    run.Tick(0.02f);
    for (int round = 0; round < 2; ++round) {  // the second commit replaces the first
        manager.SaveGameToDisk();
        EXPECT_TRUE(manager.WaitForSave());
    }
    EXPECT_TRUE(memory.Contents("/nowhere-on-disk/MMData/Disk/Marker.marker").has_value());
    EXPECT_GT(counting.Calls(FsCall::Sync), 0);
    EXPECT_GT(counting.Calls(FsCall::Rename), 0);
    EXPECT_FALSE(std::filesystem::exists("/nowhere-on-disk"));
    // Uninstalled before the two local file systems go out of scope.
    SaveLoadManager::SetFileSystem(nullptr);
}

// Saving goes through the manager, so without one the terminal raises no event at all, not even
// "Save".
TEST_F(SaveCoordinationTest, ATerminalWithoutSaveManagerDoesNothing) {
    auto& terminal = rt.CreateObject("Terminal").AddComponent<GameSaveTerminal>();
    rt.Tick(0.02f);
    terminal.SaveGame();
    EXPECT_TRUE(events.names.empty());
}

TEST_F(SaveCoordinationTest, StartingARunDeletesAWorkingFolderLeftByARunThatNeverQuit) {
    Put("Left.over", "Memory/", 1);
    Put("Kept.save", "Disk/", 2);
    // The deletion happens while the component is being added: there is no tick before the check.
    // Only Memory/ goes, the committed folder stays.
    rt.CreateObject("SaveManager").AddComponent<KepGameSaveManager>();
    EXPECT_FALSE(Exists("Memory"));
    EXPECT_EQ(Read("Kept.save", "Disk/"), 2);
    // The copy the next scene brings along must not: the run's working copy is live by then.
    Put("Live.save", "Memory/", 3);
    rt.CreateObject("SecondCopy").AddComponent<KepGameSaveManager>();
    EXPECT_EQ(Read("Live.save", "Memory/"), 3);
}

// PointOfEntryID is compared with CheckPointOrder, not with the position in PointsOfEntry: 1
// selects B, which is the third entry. For 2 the entry without checkpoint is passed over and A
// wins over C because it comes first; 5 matches nothing, so no checkpoint is current.
TEST_F(SaveCoordinationTest, SceneLoadMakesTheFirstEntryWithTheWantedCheckpointCurrent) {
    struct Case {
        int pointOfEntryID;
        const char* expected;  // name of the current checkpoint afterwards, "" for none
    };
    // Entries: none (no checkpoint), A (order 2), B (order 1), C (order 2).
    for (const Case& c : {Case{2, "A"}, Case{1, "B"}, Case{5, ""}}) {
        SCOPED_TRACE(c.pointOfEntryID);
        Runtime run(Options(dataDir));
        auto& manager = run.CreateObject("SaveManager").AddComponent<KepGameSaveManager>();
        manager.PointOfEntryID = c.pointOfEntryID;
        run.Tick(0.02f);  // subscribes when it starts
        // Differs from every expected value, "" included, so a listener that was never called
        // fails the test.
        std::string current = "unset";
        // The level and its entries are built inside the loader, so they are complete by the time
        // the scene-loaded listeners run.
        run.Scenes().RegisterScene("Level", "", [&](Scene& scene) {
            auto& level = scene.CreateObject("Level").AddComponent<LevelManager>();
            const auto checkpoint = [&](const char* name, int order) {
                auto& cp = scene.CreateObject(name).AddComponent<CheckPoint>();
                cp.CheckPointOrder = order;
                return Ref<CheckPoint>(cp);
            };
            level.PointsOfEntry.push_back({"none", {}, FacingDirections::East, {}});
            level.PointsOfEntry.push_back({"a", {}, FacingDirections::East, checkpoint("A", 2)});
            level.PointsOfEntry.push_back({"b", {}, FacingDirections::East, checkpoint("B", 1)});
            level.PointsOfEntry.push_back({"c", {}, FacingDirections::East, checkpoint("C", 2)});
            return true;
        });
        // Looks during the load itself, without a tick after it: the manager must have made its
        // choice by the time this listener is called.
        run.Scenes().AddSceneLoadedListener([&](Scene&) {
            CheckPoint* cp = LevelManager::Current()->CurrentCheckpoint.Get();
            current = cp ? cp->GetObject().Name() : "";
        });
        ASSERT_TRUE(run.Scenes().LoadSceneNow("Level"));
        EXPECT_EQ(current, c.expected);
    }
}

// Each file stands for one case of the merge: only in Disk/ (1 stays), in both (3 replaces 2),
// only in Memory/ (4 is added), and in a subfolder, which is skipped.
TEST_F(SaveCoordinationTest, CopierMergesTheWorkingFilesIntoTheCommittedFolder) {
    auto& copier = rt.CreateObject("Copier").AddComponent<FileCopier>();
    Put("Kept.save", "Disk/", 1);
    Put("Both.save", "Disk/", 2);
    Put("Both.save", "Memory/", 3);
    Put("New.save", "Memory/", 4);
    Put("Nested.save", "Memory/Sub/", 5);
    LogCapture log;
    GameEvent::Trigger("SaveToDisk");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Files copied successfully!"));
    EXPECT_EQ(Read("Kept.save", "Disk/"), 1) << "files only the committed folder has stay";
    EXPECT_EQ(Read("Both.save", "Disk/"), 3);
    EXPECT_EQ(Read("New.save", "Disk/"), 4);
    EXPECT_FALSE(Exists("Disk", "Sub")) << "subfolders are not copied";
    // Appending "" to a path adds a trailing separator, so the expected path ends in one just as
    // "Disk/" does.
    EXPECT_EQ(copier.DetermineCopyPath("Disk/"), PathOf("Disk") / "");

    GameEvent::Trigger("DeleteFromMemory");
    EXPECT_FALSE(Exists("Memory"));
    // Forgets the success message of the first copy, which would break the check below that none
    // is logged now.
    log.Clear();
    GameEvent::Trigger("SaveToDisk");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Source directory does not exist!"));
    EXPECT_FALSE(log.Contains("Files copied successfully!"));
    EXPECT_EQ(Read("Both.save", "Disk/"), 3) << "the committed folder is left as it was";
}

// Covers both events the copier reacts to: nothing is committed, and the working file is not
// deleted either.
TEST_F(SaveCoordinationTest, CopierIgnoresEventsWhileDisabled) {
    auto& copier = rt.CreateObject("Copier").AddComponent<FileCopier>();
    Put("A.save", "Memory/", 1);
    copier.SetEnabled(false);
    GameEvent::Trigger("SaveToDisk");
    GameEvent::Trigger("DeleteFromMemory");
    EXPECT_FALSE(Exists("Disk"));
    EXPECT_TRUE(Exists("Memory", "A.save"));
}

class PersistenceManagerTest : public testing::PersistenceFixture {
  protected:
    // The manager is created by the scene's loader, so the instance can be fetched only after the
    // load. The tick then lets it start before a test raises an event.
    PersistenceManagerTest() {
        rt.Scenes().RegisterScene("Level", "", [](Scene& scene) {
            scene.CreateObject("Persistence").AddComponent<KepPersistenceManager>();
            return true;
        });
        rt.Scenes().LoadSceneNow("Level");
        manager = KepPersistenceManager::Instance();
        rt.Tick(0.02f);
    }
    // The identifier is set after the component is added and so must be in place before the test
    // triggers "Save". An empty one makes the marker fall back on its derived identifier.
    KepMMPersistent& Crate(const char* name, const char* id, Vec3 at) {
        SceneObject& o = rt.CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto& marker = o.AddComponent<KepMMPersistent>();
        marker.UniqueID = id;
        return marker;
    }
    KepPersistenceManager* manager = nullptr;
};

// The name is the object's name, an underscore, the persistence id and the extension. Renaming the
// object in a scene therefore changes which file is looked for.
TEST_F(PersistenceManagerTest, WritesItsFileUnderTheObjectNameAndItsId) {
    ASSERT_NE(manager, nullptr);
    Crate("Crate", "c1", {1, 2, 0});
    GameEvent::Trigger("Save");
    EXPECT_EQ(manager->DetermineSaveName(), "Persistence_MMPersistency.persistence");
    EXPECT_TRUE(Exists("Memory", "Persistence_MMPersistency.persistence"));
}

TEST_F(PersistenceManagerTest, WithoutListeningToSaveItStillDeletesItsWorkingFileOnQuit) {
    GameEvent::Trigger("Save");
    ASSERT_TRUE(Exists("Memory", "Persistence_MMPersistency.persistence"));
    manager->ListenForSaveEvents = false;
    Crate("Crate", "c1", {1, 2, 0});
    GameEvent::Trigger("Save");
    // The first save ran before the crate existed, so an empty map shows that the second did not
    // take the crate in.
    EXPECT_TRUE(manager->SceneDatas["Level"].ObjectDatas.empty()) << "the second Save was ignored";
    LogCapture log;
    GameEvent::Trigger("DeleteFromMemory");
    EXPECT_FALSE(Exists("Memory", "Persistence_MMPersistency.persistence"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Persistence save file deleted"));
}

// The snapshot is keyed by identifier, so the second object's text overwrites the first's. The
// positions differ to make the two texts tell which one was kept.
TEST_F(PersistenceManagerTest, TwoObjectsWithOneIdentifierLeaveTheLaterOnesText) {
    auto& first = Crate("First", "same", {1, 0, 0});
    auto& second = Crate("Second", "same", {2, 0, 0});
    GameEvent::Trigger("Save");
    const auto& objects = manager->SceneDatas["Level"].ObjectDatas;
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects.at("same"), second.OnSave());
    EXPECT_NE(objects.at("same"), first.OnSave());
}

TEST_F(PersistenceManagerTest, MarkersKeepTheirIdentifierAndWithoutOneUseTheDerivedOne) {
    auto& named = Crate("Named", "abc", {0, 0, 0});
    named.GenerateGuid();
    EXPECT_EQ(named.UniqueID, "abc") << "an identifier, once given, is kept";
    auto& unnamed = Crate("Unnamed", "", {0, 0, 0});
    // The derived identifier is the scene's name, a colon and the object's name. Asking for it
    // does not store it: UniqueID is still empty afterwards, so the next call can generate one.
    EXPECT_EQ(unnamed.GetGuid(), "Level:Unnamed");
    unnamed.GenerateGuid();
    EXPECT_EQ(unnamed.UniqueID.size(), 32u);
    const std::string generated = unnamed.UniqueID;
    unnamed.GenerateGuid();
    EXPECT_EQ(unnamed.UniqueID, generated);
}

TEST_F(PersistenceManagerTest, ResetEmptiesTheSnapshotAndDeletesOnlyTheWorkingFile) {
    Crate("Crate", "c1", {1, 2, 0});
    GameEvent::Trigger("Save");
    GameEvent::Trigger("SaveToDisk");  // no copier here: nothing is committed by the manager itself
    EXPECT_FALSE(Exists("Disk"));
    // Planted under the manager's own file name; only its existence matters, as "Reset" must leave
    // the committed folder alone.
    ASSERT_TRUE(SaveLoadManager::Save(Marker{1}, "Persistence_MMPersistency.persistence", "Disk/"));
    GameEvent::Trigger("Reset");
    EXPECT_TRUE(manager->SceneDatas.empty());
    EXPECT_FALSE(Exists("Memory", "Persistence_MMPersistency.persistence"));
    EXPECT_TRUE(Exists("Disk", "Persistence_MMPersistency.persistence"));
}

}  // namespace
}  // namespace kep
