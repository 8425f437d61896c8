// The shipped start screen and levels, played through the save lifecycle: new game, continue, level
// exits, save points, quitting and restarting (a fresh runtime on the same data directory), and a
// run that is killed instead of quitting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "framework/managers/LevelManager.hpp"
#include "framework/save/PersistenceManager.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "game/achievements/AchievementsRecord.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"
#include "game/GameTypes.hpp"
#include "game/core/GameStartController.hpp"
#include "game/core/KepGameManager.hpp"
#include "game/persistence/GameSceneSettings.hpp"
#include "game/persistence/KepPersistenceManager.hpp"
#include "game/persistence/MMGameSceneSettings.hpp"
#include "ui/Button.hpp"
#include "ShippedGameFixture.hpp"

namespace kep {
namespace {

namespace fs = std::filesystem;

const char* const kPersistenceFile = "Persistence_MMPersistency.persistence";
const char* const kSceneSettingsFile = "SceneSettings.sceneSettings";

// A record of our own, standing for the files other savers keep outside the two tiers.
struct Marker {
    static constexpr std::string_view RecordType = "ScenarioMarker";
    int value = 0;
    template <class V>
    void Visit(V& v) {
        v("value", value);
    }
};

class SaveFlowScenario : public ShippedGameFixture {
  protected:
    SaveFlowScenario() : ShippedGameFixture("kep-saveflow") {}

    // The process dies: no quit, no clean-up.
    void KillAndRestart() {
        rt.reset();
        Boot();
    }

    // Until `scene` is active and its level has raised "Load" (its first frames have run).
    void RunUntilInLevel(const std::string& scene) {
        for (int i = 0; i < 600 && rt->Scenes().ActiveSceneName() != scene; ++i) Run(1);
        ASSERT_EQ(rt->Scenes().ActiveSceneName(), scene);
        Run(3);
    }

    Button& ButtonAt(const char* path) {
        SceneObject* object = rt->Find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<Button>();
    }
    void NewGame(const std::string& expectLevel = "Level1") {
        ASSERT_TRUE(ButtonAt("Menu/NewGameButton").Press());
        RunUntilInLevel(expectLevel);
    }
    void Continue(const std::string& expectLevel) {
        ASSERT_TRUE(ButtonAt("Menu/ContinueButton").Press());
        RunUntilInLevel(expectLevel);
    }

    SceneObject& Player() {
        SceneObject* player = rt->FindWithTag("Player");
        EXPECT_NE(player, nullptr);
        return *player;
    }
    Vec3 PlayerPos() { return Player().GetTransform().Position(); }
    // Puts the player inside a zone, lets the contact arrive, then presses Interact.
    void OperateZone(const char* path) {
        SceneObject* zone = rt->Find(path);
        ASSERT_NE(zone, nullptr) << path;
        Player().GetComponent<Character>()->RespawnAt(zone->GetTransform().Position(),
                                                      FacingDirections::East);
        Run(3);
        rt->Input().SetButton("Interact", true);
        Run(1);
        rt->Input().SetButton("Interact", false);
        Run(1);
    }
    void ExitThrough(const char* zone, const std::string& nextLevel) {
        OperateZone(zone);
        RunUntilInLevel(nextLevel);
    }
    void StandIn(const char* path) {
        Player().GetComponent<Character>()->RespawnAt(rt->Find(path)->GetTransform().Position(),
                                                      FacingDirections::East);
        Run(3);
    }

    SceneObject& Object(const char* path) {
        SceneObject* object = rt->Find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    Vec3 PosOf(const char* path) { return Object(path).GetTransform().Position(); }
    void Move(const char* path, Vec3 to) {
        Object(path).GetTransform().SetPosition(to);
        Run(2);
    }

    // Save points are written in the background: the disk is looked at once the writer is done.
    fs::path Folder(const char* name) const {
        SaveLoadManager::FinishPendingWrites();
        return dataDir / "MMData" / name;
    }
    bool Exists(const char* folder, const char* file) const { return fs::exists(Folder(folder) / file); }

    GameStartController& StartController() {
        return *Object("StartController").GetComponent<GameStartController>();
    }

};

void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.05f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.05f) << what;
}

TEST_F(SaveFlowScenario, ACommittedSaveNamingNoSceneIsNoSave) {
    ASSERT_TRUE(SaveLoadManager::Save(MMGameSceneSettings{"", 2}, kSceneSettingsFile, "Disk/"));
    LogCapture log;
    QuitAndRestart();
    EXPECT_FALSE(ButtonAt("Menu/ContinueButton").IsInteractable());
    EXPECT_FALSE(KepGameManager::Instance()->isGameCreated);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "GameStartController: the saved game SceneSettings.sceneSettings "
                             "in Disk/ names no scene; it is not offered to continue"));
    NewGame();
}

TEST_F(SaveFlowScenario, WithoutCommittedSaveContinueIsOffAndNewGameStartsTheFirstLevel) {
    EXPECT_FALSE(ButtonAt("Menu/ContinueButton").IsInteractable());
    EXPECT_FALSE(KepGameManager::Instance()->isGameCreated);
    EXPECT_FALSE(ButtonAt("Menu/ContinueButton").Press());

    NewGame();
    ExpectNear(PlayerPos(), {-5, -2, 0}, "spawned at the level's spawn point");
    ExpectNear(PosOf("Crates/Crate1"), {-2, 0, 0}, "crate where the scene puts it");
    // Leaving the start screen through its level manager wrote the reset state as the working copy.
    EXPECT_TRUE(Exists("Memory", kPersistenceFile));
    EXPECT_FALSE(fs::exists(Folder("Disk")));
    // One run-wide manager each, however many scenes brought one along.
    EXPECT_EQ(rt->FindObjectsOfType<KepGameManager>().size(), 1u);
    EXPECT_EQ(rt->FindObjectsOfType<KepPersistenceManager>().size(), 1u);
}

TEST_F(SaveFlowScenario, LeavingAndComingBackKeepsEachLevelAsLeft) {
    NewGame();
    Move("Crates/Crate1", {-4, 2, 0});
    ExitThrough("ExitToLevel2", "Level2");
    ExpectNear(PlayerPos(), {-5, 2, 0}, "Level2 entered at its point of entry 0");
    Move("Props/Crate1", {5, 1, 0});
    Object("Props/Barrier").SetActive(false);

    ExitThrough("ExitToLevel1", "Level1");
    ExpectNear(PlayerPos(), {4, 2, 0}, "back in Level1 at its point of entry 1");
    ExpectNear(PosOf("Crates/Crate1"), {-4, 2, 0}, "Level1's crate as left");
    ExpectNear(PosOf("Crates/Crate2"), {2, -2, 0}, "the untouched crate stays put");

    ExitThrough("ExitToLevel2", "Level2");
    ExpectNear(PosOf("Props/Crate1"), {5, 1, 0}, "Level2's crate as left");
    SceneObject* barrier = nullptr;
    rt->VisitObjects([&](SceneObject& o) {
        if (o.Name() == "Barrier") barrier = &o;
        return barrier == nullptr;
    });
    ASSERT_NE(barrier, nullptr);
    EXPECT_FALSE(barrier->ActiveSelf());
    // All of it lived in the working copy only: nothing was committed.
    EXPECT_FALSE(fs::exists(Folder("Disk")));
}

TEST_F(SaveFlowScenario, QuitAfterASavePointRestoresExactlyTheCommittedState) {
    NewGame();
    Move("Crates/Crate1", {-4, 2, 0});
    OperateZone("SaveTerminal");
    EXPECT_TRUE(Exists("Disk", kPersistenceFile));
    EXPECT_TRUE(Exists("Disk", kSceneSettingsFile));

    // Progress after the save point: only in the working copy.
    Move("Crates/Crate1", {0, -3, 0});
    Move("Crates/Crate2", {5, -3, 0});
    ExitThrough("ExitToLevel2", "Level2");
    Move("Props/Crate1", {5, 1, 0});

    rt->Quit();
    EXPECT_FALSE(fs::exists(Folder("Memory"))) << "quitting throws the working copy away";
    EXPECT_TRUE(Exists("Disk", kPersistenceFile));
    rt.reset();
    Boot();
    EXPECT_TRUE(ButtonAt("Menu/ContinueButton").IsInteractable());
    EXPECT_TRUE(KepGameManager::Instance()->isGameCreated);
    EXPECT_EQ(StartController().StoredLevelName, "Level1");

    Continue("Level1");
    ExpectNear(PosOf("Crates/Crate1"), {-4, 2, 0}, "as committed");
    ExpectNear(PosOf("Crates/Crate2"), {2, -2, 0}, "the later move is gone");
    ExitThrough("ExitToLevel2", "Level2");
    ExpectNear(PosOf("Props/Crate1"), {3, 0, 0}, "Level2 was never committed");
}

TEST_F(SaveFlowScenario, AKilledRunDoesNotBringBackUncommittedProgress) {
    NewGame();
    Move("Crates/Crate1", {-4, 2, 0});
    OperateZone("SaveTerminal");
    Move("Crates/Crate1", {0, -3, 0});
    ExitThrough("ExitToLevel2", "Level2");
    ASSERT_TRUE(fs::exists(Folder("Memory")));

    KillAndRestart();
    EXPECT_FALSE(fs::exists(Folder("Memory"))) << "the run that never quit left no working copy behind";
    Continue("Level1");
    ExpectNear(PosOf("Crates/Crate1"), {-4, 2, 0}, "the committed position, not the killed run's");
}

TEST_F(SaveFlowScenario, ContinueSpawnsAtTheSavedCheckpointOfTheSavedLevel) {
    NewGame();
    ExitThrough("ExitToLevel2", "Level2");
    StandIn("Checkpoints/Checkpoint1");
    ASSERT_EQ(LevelManager::Current()->CurrentCheckpoint->CheckPointOrder, 1);
    OperateZone("SaveTerminal");

    QuitAndRestart();
    EXPECT_EQ(StartController().StoredLevelName, "Level2");
    EXPECT_EQ(StartController().StoredPointOfEntryIndex, 1);
    Continue("Level2");
    ExpectNear(PlayerPos(), {0, -3, 0}, "point of entry 1 of Level2");
    // Facing the way that entry faces (into the room), not the facing a continue stores (West).
    auto* orientation = Player().GetComponent<Character>()->FindAbility<CharacterOrientation2D>();
    ASSERT_NE(orientation, nullptr);
    EXPECT_EQ(orientation->CurrentFacingDirection(), FacingDirections::North);
}

TEST_F(SaveFlowScenario, ALevelSavedInAnEarlierRunReadsFromTheCommittedFolder) {
    NewGame();
    Move("Crates/Crate1", {-4, 2, 0});
    ExitThrough("ExitToLevel2", "Level2");
    Move("Props/Crate1", {5, 1, 0});
    OperateZone("SaveTerminal");  // commits both levels
    QuitAndRestart();

    Continue("Level2");
    // The start screen has no scene-settings saver, so the working folder has no such file yet: the
    // level's saver read the committed one.
    EXPECT_FALSE(Exists("Memory", kSceneSettingsFile));
    const auto& loaded = Object("SceneSettings").GetComponent<GameSceneSettings>()->LoadedSettings();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->sceneName, "Level2");
    ExpectNear(PosOf("Props/Crate1"), {5, 1, 0}, "Level2 as committed");
    ExitThrough("ExitToLevel1", "Level1");
    ExpectNear(PosOf("Crates/Crate1"), {-4, 2, 0}, "Level1, not visited in this run, as committed");
}

TEST_F(SaveFlowScenario, NewGameDeletesTheSaveAndLeavesThePermanentFoldersAlone) {
    NewGame();
    Move("Crates/Crate1", {-4, 2, 0});
    OperateZone("SaveTerminal");
    // Folders no part of the save lifecycle touches.
    SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
    ASSERT_TRUE(SaveLoadManager::Save(Marker{7}, "Inventory.inventory", "PermanentData/"));
    ASSERT_TRUE(SaveLoadManager::Save(AchievementsSettings{{{"Runner", 3, false, false}}}, "Achievements.QDX", "Data/"));
    ASSERT_TRUE(SaveLoadManager::Save(Marker{9}, "TestObject.testObject", "MMTest/"));
    QuitAndRestart();

    ASSERT_TRUE(ButtonAt("Menu/ContinueButton").IsInteractable());
    NewGame();
    EXPECT_FALSE(fs::exists(Folder("Disk")));
    ExpectNear(PosOf("Crates/Crate1"), {-2, 0, 0}, "a new game starts from the scene");
    EXPECT_TRUE(Exists("PermanentData", "Inventory.inventory"));
    EXPECT_TRUE(Exists("Data", "Achievements.QDX"));
    EXPECT_TRUE(Exists("MMTest", "TestObject.testObject"));

    QuitAndRestart();
    EXPECT_FALSE(ButtonAt("Menu/ContinueButton").IsInteractable());
    EXPECT_FALSE(KepGameManager::Instance()->isGameCreated);
}

TEST_F(SaveFlowScenario, NewGameInTheSameRunForgetsTheAbandonedGame) {
    NewGame();
    Move("Crates/Crate1", {-4, 2, 0});
    ExitThrough("ExitToLevel2", "Level2");
    ExitThrough("ExitToLevel1", "Level1");  // stores Level1's point of entry 1
    ASSERT_TRUE(Exists("Memory", kSceneSettingsFile));
    // Back to the start screen (an empty level name) and a new game from there.
    LevelManager::Current()->GotoLevel("");
    RunUntilInLevel("StartScreen");
    NewGame();
    EXPECT_FALSE(Exists("Memory", kSceneSettingsFile)) << "working files of the abandoned game are gone";
    ExpectNear(PosOf("Crates/Crate1"), {-2, 0, 0}, "Level1 as the scene places it");
    ExpectNear(PlayerPos(), {-5, -2, 0}, "at the level's spawn point, not where the old game entered");
}

TEST_F(SaveFlowScenario, SavingAddsFilesToTheCommittedFolderAndKeepsOnesItAlreadyHas) {
    NewGame();
    OperateZone("SaveTerminal");
    // A committed file the working folder lacks, e.g. written by a saver of a later level.
    SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
    ASSERT_TRUE(SaveLoadManager::Save(Marker{1}, "Door.testObject", "Disk/"));
    ASSERT_TRUE(SaveLoadManager::Save(Marker{2}, "Fresh.testObject", "Memory/"));
    LogCapture log;
    Run(60);  // the terminal's delay between uses
    OperateZone("SaveTerminal");
    EXPECT_TRUE(Exists("Disk", "Door.testObject"));
    EXPECT_TRUE(Exists("Disk", "Fresh.testObject"));
    EXPECT_TRUE(Exists("Disk", kPersistenceFile));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Files copied successfully!"));
}

}  // namespace
}  // namespace kep
