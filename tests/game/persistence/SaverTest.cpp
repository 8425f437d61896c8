// The saver pattern every saver shares, and the scene-settings saver built on it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "PersistenceFixture.hpp"
#include "engine/Log.hpp"
#include "framework/managers/CheckPoint.hpp"
#include "framework/managers/LevelManager.hpp"
#include "game/persistence/GameSceneSettings.hpp"
#include "game/persistence/SaverBase.hpp"

namespace kep {
namespace {

// Exercises the saver base class through a saver of one counter, then the saver for the active
// scene and checkpoint. Events drive both: "Save" writes the record to Memory/, and "Load" reads
// it back from there or, failing that, from Disk/. The method and key selected in the save/load
// manager are shared by all savers, so each saver has to select its own before it reads or writes.
// The tests disturb that shared state, plant files directly or disable savers, and then look at
// the saver's value, the files and the warnings.
struct CounterRecord {
    static constexpr std::string_view RecordType = "CounterRecord";
    int count = 0;
    template <class V>
    void Visit(V& v) {
        v("count", count);
    }
};

// A saver of one counter, written the way game savers are.
class CounterSaver : public KepSaver<CounterRecord> {
  public:
    CounterSaver() : KepSaver("Counter", ".counter") {}
    int count = 0;
    int startCount = 0;
    void SetToDefault() override { count = startCount; }
    // The three names are tested independently, and other events are ignored. An empty result from
    // the load keeps the current count, so a missing or unreadable file never resets it to zero.
    void OnGameEvent(const GameEvent& e) override {
        if (e.EventName == "Save") SaveToMemory(CounterRecord{count});
        if (e.EventName == "Load")
            if (std::optional<CounterRecord> r = LoadWithFallback()) count = r->count;
        if (e.EventName == "Reset") SetToDefault();
    }
};

// Opened in binary mode so that no byte is translated on the way in. A file that cannot be opened
// yields an empty string.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaverTest : public testing::PersistenceFixture {
  protected:
    // Initialised after the base fixture, whose runtime it needs, and made anew for each test.
    CounterSaver& saver = rt.CreateObject("Saver").AddComponent<CounterSaver>();
};

// The folders, the key and the method together decide where a save is found and whether it can be
// read, so changing a default here affects every saver that does not set its own.
TEST_F(SaverTest, FreshSaverCarriesTheSharedDefaults) {
    EXPECT_EQ(saver.SaveLoadMethod, SaveLoadMethods::Binary);
    EXPECT_EQ(saver._memFolderName, "Memory/");
    EXPECT_EQ(saver._diskFolderName, "Disk/");
    EXPECT_EQ(saver.EncryptionKey, "MyVaultWords");
    EXPECT_EQ(saver.SaveFileName(), "Counter.counter");
}

TEST_F(SaverTest, EachSaveUsesTheSaversOwnMethodWhateverWasSelectedBefore) {
    struct Case {
        SaveLoadMethods method;
        bool readableJson;
    };
    for (const Case& c :
         {Case{SaveLoadMethods::Json, true}, Case{SaveLoadMethods::Binary, false},
          Case{SaveLoadMethods::JsonEncrypted, false}, Case{SaveLoadMethods::BinaryEncrypted, false}}) {
        SCOPED_TRACE(static_cast<int>(c.method));
        // Another saver ran last with another method and key.
        SaveLoadManager::SetMethod(
            c.method == SaveLoadMethods::Json ? SaveLoadMethods::BinaryEncrypted : SaveLoadMethods::Json,
            "someone else's key");
        // Only the saver's field changes; the manager still has the other method and key selected,
        // and the saver must replace them itself when it saves.
        saver.SaveLoadMethod = c.method;
        saver.count = 5;
        GameEvent::Trigger("Save");
        const std::string bytes = FileBytes(PathOf("Memory", "Counter.counter"));
        // Plain JSON begins with an opening brace, the other three methods must not. The test for
        // emptiness comes first because front() on an empty string is undefined.
        EXPECT_EQ(!bytes.empty() && bytes.front() == '{', c.readableJson);

        // Cleared so that the 5 expected below can only come from the file.
        saver.count = 0;
        SaveLoadManager::SetMethod(SaveLoadMethods::Binary, "someone else's key");
        GameEvent::Trigger("Load");
        EXPECT_EQ(saver.count, 5) << "read back under the saver's own key";
    }
}

TEST_F(SaverTest, LoadPrefersTheWorkingCopyThenTheCommittedOneThenLeavesStateAlone) {
    // The direct saves below use whatever method is selected, so it is set to the saver's default
    // to make the planted files readable for it.
    SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
    // The two copies hold different counts, so the result names its source: 1 is the working copy,
    // 2 the committed one.
    ASSERT_TRUE(SaveLoadManager::Save(CounterRecord{2}, "Counter.counter", "Disk/"));
    ASSERT_TRUE(SaveLoadManager::Save(CounterRecord{1}, "Counter.counter", "Memory/"));
    GameEvent::Trigger("Load");
    EXPECT_EQ(saver.count, 1);

    saver.DeleteSave();
    EXPECT_FALSE(Exists("Memory", "Counter.counter"));
    EXPECT_TRUE(Exists("Disk", "Counter.counter")) << "delete save touches the working copy only";
    GameEvent::Trigger("Load");
    EXPECT_EQ(saver.count, 2);

    std::filesystem::remove_all(PathOf("Disk"));
    // Neither 1 nor 2, so a value taken from either earlier file would show.
    saver.count = 9;
    GameEvent::Trigger("Load");
    EXPECT_EQ(saver.count, 9);
}

// The file has the right name but holds another record. The load is refused with exactly one
// warning, and the 4 stays.
TEST_F(SaverTest, AFileOfAnotherRecordTypeChangesNothing) {
    ASSERT_TRUE(SaveLoadManager::Save(MMGameSceneSettings{"Level1", 2}, "Counter.counter", "Memory/"));
    saver.count = 4;
    LogCapture log;
    GameEvent::Trigger("Load");
    EXPECT_EQ(saver.count, 4);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(SaverTest, HearsEventsOnlyWhileEnabled) {
    // Start value and count differ, so a "Reset" that got through would turn the 8 into 3, as it
    // does once the saver is enabled again.
    saver.startCount = 3;
    saver.count = 8;
    saver.SetEnabled(false);
    GameEvent::Trigger("Reset");
    GameEvent::Trigger("Save");
    EXPECT_EQ(saver.count, 8);
    EXPECT_FALSE(Exists("Memory", "Counter.counter"));
    saver.SetEnabled(true);
    GameEvent::Trigger("Reset");
    EXPECT_EQ(saver.count, 3);
}

class GameSceneSettingsTest : public testing::PersistenceFixture {
  protected:
    // The scene is empty; it is loaded only so that the active scene has a name to be saved.
    GameSceneSettingsTest() {
        rt.Scenes().RegisterScene("Level3", "", [](Scene&) { return true; });
        rt.Scenes().LoadSceneNow("Level3");
    }
    // Reads the working copy alone, without falling back to Disk/, so it shows what the last
    // "Save" wrote.
    std::optional<MMGameSceneSettings> Saved() {
        return SaveLoadManager::Load<MMGameSceneSettings>("SceneSettings.sceneSettings", "Memory/");
    }
};

// Saves three times while the scene gains a level manager and then a current checkpoint. Both
// missing pieces count as checkpoint 0, and only the last save takes the order, 3, from the
// checkpoint.
TEST_F(GameSceneSettingsTest, SavesTheActiveSceneAndTheCurrentCheckpointsOrder) {
    auto& settings = rt.CreateObject("Settings").AddComponent<GameSceneSettings>();
    EXPECT_EQ(settings.SaveFileName(), "SceneSettings.sceneSettings");
    GameEvent::Trigger("Save");
    EXPECT_EQ(Saved(), (MMGameSceneSettings{"Level3", 0})) << "no level manager: checkpoint 0";

    auto& level = rt.CreateObject("Level").AddComponent<LevelManager>();
    GameEvent::Trigger("Save");
    EXPECT_EQ(Saved(), (MMGameSceneSettings{"Level3", 0})) << "no current checkpoint: 0";

    auto& checkpoint = rt.CreateObject("Checkpoint").AddComponent<CheckPoint>();
    checkpoint.CheckPointOrder = 3;
    level.SetCurrentCheckpoint(&checkpoint);
    GameEvent::Trigger("Save");
    EXPECT_EQ(Saved(), (MMGameSceneSettings{"Level3", 3}));
}

TEST_F(GameSceneSettingsTest, LoadOnlyReadsDeleteFromMemoryDeletesAndResetIsIgnored) {
    auto& settings = rt.CreateObject("Settings").AddComponent<GameSceneSettings>();
    // Only the committed folder has a file, so this load also passes through the fallback.
    ASSERT_TRUE(
        SaveLoadManager::Save(MMGameSceneSettings{"Level2", 1}, "SceneSettings.sceneSettings", "Disk/"));
    GameEvent::Trigger("Load");
    ASSERT_TRUE(settings.LoadedSettings().has_value());
    EXPECT_EQ(*settings.LoadedSettings(), (MMGameSceneSettings{"Level2", 1}));

    // Makes a working copy first, so that the checks after "Reset" and "DeleteFromMemory" have a
    // file to keep or lose.
    GameEvent::Trigger("Save");
    GameEvent::Trigger("Reset");
    EXPECT_TRUE(Exists("Memory", "SceneSettings.sceneSettings"));
    GameEvent::Trigger("DeleteFromMemory");
    EXPECT_FALSE(Exists("Memory", "SceneSettings.sceneSettings"));
    EXPECT_TRUE(Exists("Disk", "SceneSettings.sceneSettings"));
}

// Two savers of one level writing one file: the last writer would win and the other's record be
// lost, so the level says so when it loads. Trailing slashes and where the name ends do not matter.
TEST_F(GameSceneSettingsTest, TwoSaversOfOneSceneWritingOneFileAreWarnedAboutWhenTheyWake) {
    rt.CreateObject("A").AddComponent<GameSceneSettings>();
    auto& other = rt.CreateObject("B").AddComponent<GameSceneSettings>();
    // The check for a shared file runs when a saver is enabled, so the fields are changed while it
    // is off and are complete when it comes back on.
    other.SetEnabled(false);
    // "Scene" plus "Settings.sceneSettings" gives the same file name as the default parts, and
    // "Memory" names the same folder as "Memory/". Only a comparison of the finished paths finds
    // this clash.
    other.FileName = "Scene";
    other.SaveFileExtension = "Settings.sceneSettings";
    other._memFolderName = "Memory";
    // Starts after the savers were first added, so only what re-enabling logs is captured.
    LogCapture capture;
    other.SetEnabled(true);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning,
                                 "Savers 'A' and 'B' both write Memory/SceneSettings.sceneSettings: the last one to "
                                 "save wins; give each its own FileName"));

    auto& own = rt.CreateObject("C").AddComponent<GameSceneSettings>();
    own.SetEnabled(false);
    own.FileName = "OtherSettings";
    // C was first added under the default name; whatever that logged is dropped, and only waking
    // under its own name is judged.
    capture.Clear();
    own.SetEnabled(true);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0) << "a saver with its own file is fine";
}

}  // namespace
}  // namespace kep
