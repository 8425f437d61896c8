// The game's start and level-flow components on small scenes built in code: the game manager's view
// of the player, the level manager's enemy freeze list and death routine, the start screen's
// choices, level-exit zones, the test mover and the small helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "framework/GameEvent.hpp"
#include "framework/GameFlowEvent.hpp"
#include "framework/character/Character.hpp"
#include "framework/managers/LoadingScreen.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "game/GameTypes.hpp"
#include "game/core/DungeonPlayerController.hpp"
#include "game/core/GameStartController.hpp"
#include "game/core/KepGameManager.hpp"
#include "game/core/KepLevelChangeZone.hpp"
#include "game/core/FreezeReasons.hpp"
#include "game/core/KepLevelManager.hpp"
#include "game/core/ScreenSettings.hpp"
#include "game/core/Utilities.hpp"
#include "game/persistence/MMGameSceneSettings.hpp"
#include "game/services/ADManager.hpp"
#include "ui/Button.hpp"

namespace kep {
namespace {

namespace fs = std::filesystem;
// At 0.02 s a frame, the counts given to Run convert straight to game time: 25 frames are half a
// second and 55 are 1.1 s.
constexpr float kDt = 0.02f;

// Records event names in the order they arrive, from construction to destruction. Where a test
// creates it therefore decides what it sees: created after the set-up, it leaves out anything
// raised while the scene was being built. The event manager is handed this object's address, so it
// must stay in place while it listens.
struct EventNames : GameEventListener {
    std::vector<std::string> names;
    EventNames() { GameEventManager::AddListener(this); }
    ~EventNames() override { GameEventManager::RemoveListener(this); }
    void OnGameEvent(const GameEvent& e) override { names.push_back(e.EventName); }
};

// The run's advert manager, counting the interstitials it is asked for.
struct CountingAdverts : ADManager {
    int shown = 0;
    // Counts the request instead of showing anything. The counter is public so that a table-driven
    // test can zero it between rows.
    void TryShowInterstitial() override { ++shown; }
};

class CoreFlowTest : public ::testing::Test {
  protected:
    // The data directory has to exist before the runtime is built from it, so this relies on
    // dataDir being declared ahead of rt.
    CoreFlowTest() : dataDir(MakeDir()), rt(Options(dataDir)) {
        // The builders add nothing and just report success, so every scene loads empty and each
        // test puts in exactly the objects it needs.
        for (const char* scene : {"StartScreen", "LoadingScreen", "Level1", "Level2"})
            rt.Scenes().RegisterScene(scene, std::string("Scenes/") + scene + ".scene",
                                      [](Scene&) { return true; });
        rt.Scenes().LoadSceneNow("StartScreen");
        // The save method is static and outlives a test. Setting it here keeps one test's choice,
        // such as the encrypted method used further down, from leaking into the next.
        SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
    }
    ~CoreFlowTest() override { fs::remove_all(dataDir); }

    // The process id and test name together keep parallel runs and neighbouring tests out of each
    // other's saves. Anything left under the same name is removed first, so a test starts with no
    // record on disk.
    static fs::path MakeDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fs::path dir =
            fs::temp_directory_path() / ("kep-core-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir;
    }
    static RuntimeOptions Options(const fs::path& dir) {
        RuntimeOptions o;
        o.dataDirectory = dir;
        return o;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) rt.Tick(kDt);
    }
    // Without a tag the object's own default tag stays. The returned reference belongs to the
    // scene and is only good until the object is destroyed or the scene is replaced.
    Character& MakeCharacter(const char* name, CharacterTypes type, const char* tag = nullptr) {
        SceneObject& o = rt.CreateObject(name);
        if (tag) o.SetTag(tag);
        auto& c = o.AddComponent<Character>();
        c.CharacterType = type;
        return c;
    }
    // "Disk/" is the folder the start screen treats as a committed save; a record under "Memory/"
    // doesn't count as one. A failed assertion here returns from this helper only, and the calling
    // test carries on.
    void CommitRecord(const std::string& scene, int checkpoint) {
        ASSERT_TRUE(SaveLoadManager::Save(MMGameSceneSettings{scene, checkpoint},
                                          "SceneSettings.sceneSettings", "Disk/"));
    }

    // Keep this above rt: members are initialised in declaration order, and the runtime's options
    // are made from this path.
    fs::path dataDir;
    Runtime rt;
};

TEST_F(CoreFlowTest, GameManagerFollowsThePlayersMovementAndKeepsItWhenThePlayerIsGone) {
    auto& gm = rt.CreateObject("GameManager").AddComponent<KepGameManager>();
    EXPECT_EQ(KepGameManager::Instance(), &gm);
    EXPECT_EQ(gm.TargetFrameRate, 300);
    EXPECT_TRUE(gm.PauseGameWhenInventoryOpens);
    EXPECT_EQ(gm.PlayerCharacter(), nullptr);

    // The enemy exists first and is already running. The first row below still expects running to
    // be false, which shows that the flags follow the player and not just some character in the
    // scene.
    MakeCharacter("Enemy", CharacterTypes::AI).MovementState.ChangeState(MovementStates::Running);
    Character& player = MakeCharacter("Player", CharacterTypes::Player, "Player");
    EXPECT_EQ(gm.PlayerCharacter(), &player);
    // The last row ends on Running on purpose. It leaves a true flag behind, so the check after
    // the player is destroyed can tell a kept value from a cleared one.
    const struct {
        MovementStates state;
        bool walking, running;
    } cases[] = {{MovementStates::Walking, true, false},
                 {MovementStates::Running, false, true},
                 {MovementStates::Idle, false, false},
                 {MovementStates::Running, false, true}};
    for (const auto& c : cases) {
        player.MovementState.ChangeState(c.state);
        Run(1);
        EXPECT_EQ(gm.isPlayerWalking, c.walking);
        EXPECT_EQ(gm.isPlayerRunning, c.running);
    }
    rt.Destroy(player.GetObject());
    Run(2);
    EXPECT_EQ(gm.PlayerCharacter(), nullptr);
    EXPECT_TRUE(gm.isPlayerRunning) << "no player: the flags keep their last values";
}

TEST_F(CoreFlowTest, KeepingTheDeviceAwakeAsksTheScreenNeverToSleep) {
    EXPECT_EQ(ScreenSettings::Of(rt).sleepTimeout, SleepTimeout::SystemSetting);
    auto& gm = rt.CreateObject("GameManager").AddComponent<KepGameManager>();
    // Set before the first frame, since the timeout is checked after a single tick.
    gm.keepDeviceAwakeAlways = true;
    Run(1);
    EXPECT_EQ(ScreenSettings::Of(rt).sleepTimeout, SleepTimeout::NeverSleep);
}

TEST_F(CoreFlowTest, FreezingGoesThroughTheListedEnemiesOnly) {
    auto& level = rt.CreateObject("Level").AddComponent<KepLevelManager>();
    EXPECT_EQ(level.LoadingSceneName, "LoadingScreen");
    level.FreezeEnemies();  // empty list: nothing happens
    Character& a = MakeCharacter("A", CharacterTypes::AI);
    Character& b = MakeCharacter("B", CharacterTypes::AI);
    Character& other = MakeCharacter("Other", CharacterTypes::AI);
    // The empty reference sits between two real ones, so freezing must skip it and still reach b.
    // The third enemy is left out of the list and must stay Normal.
    level.EnemyCharacters = {Ref<Character>(a), Ref<Character>(), Ref<Character>(b)};
    level.FreezeEnemies();
    EXPECT_EQ(a.ConditionState.CurrentState(), ConditionStates::Frozen);
    EXPECT_EQ(b.ConditionState.CurrentState(), ConditionStates::Frozen);
    EXPECT_EQ(other.ConditionState.CurrentState(), ConditionStates::Normal);
    level.UnFreezeEnemies();
    EXPECT_EQ(a.ConditionState.CurrentState(), ConditionStates::Normal);
    EXPECT_EQ(b.ConditionState.CurrentState(), ConditionStates::Normal);

    // The mainframe display opened during a dialogue: closing the display keeps the dialogue's
    // freeze, and the first-play pause outlasts both.
    level.FreezeEnemies(FreezeReasons::FirstPlayPause);
    // Each reason holds the freeze on its own. Three are added and two released, which leaves
    // FirstPlayPause, so the enemies must still be frozen; a plain on/off flag would have thawed
    // them at the first release.
    level.FreezeEnemies(FreezeReasons::Dialogue);
    level.FreezeEnemies(FreezeReasons::MainframeDisplay);
    level.UnFreezeEnemies(FreezeReasons::MainframeDisplay);
    level.UnFreezeEnemies(FreezeReasons::Dialogue);
    EXPECT_EQ(a.ConditionState.CurrentState(), ConditionStates::Frozen);
    level.UnFreezeEnemies(FreezeReasons::FirstPlayPause);
    EXPECT_EQ(a.ConditionState.CurrentState(), ConditionStates::Normal);
    EXPECT_EQ(b.ConditionState.CurrentState(), ConditionStates::Normal);
}

TEST_F(CoreFlowTest, PlayerDeathAsksForAnInterstitialOnlyWhenForcedAndAControllerExists) {
    SceneObject& deathScreen = rt.CreateObject("DeathScreen");
    deathScreen.SetActive(false);
    auto& level = rt.CreateObject("Level").AddComponent<KepLevelManager>();
    level.DeathScreen = Ref<SceneObject>(deathScreen);
    // No intro fade, so only the death routine's own delay affects the timing below.
    level.IntroFadeDuration = 0;
    SceneObject& manager = rt.CreateObject("Adverts");
    auto& adverts = manager.AddComponent<CountingAdverts>();
    Run(1);
    // The row without a controller must stay last: the advert manager is destroyed for it and
    // never made again.
    const struct {
        bool forced, controller;
        int shown;
    } cases[] = {{false, true, 0}, {true, true, 1}, {true, false, 0}};
    for (const auto& c : cases) {
        // The previous row ended with the death screen showing, so it is hidden again before the
        // next death.
        deathScreen.SetActive(false);
        if (!c.controller && ADManager::Instance()) {
            rt.Destroy(manager);
            Run(1);
        }
        // Once the manager is destroyed this reference dangles, so both the reset and the later
        // check are guarded by the row's controller flag.
        if (c.controller) adverts.shown = 0;
        level.forcePlayAtStart = c.forced;
        GameFlowEvent::Trigger(GameFlowEventType::PlayerDeath);
        Run(1);
        // Without a manager there is nobody to ask, and the death goes on as before.
        if (c.controller) {
            EXPECT_EQ(adverts.shown, c.shown);
        }
        EXPECT_FALSE(deathScreen.ActiveSelf()) << "the framework's delay before the death screen still runs";
        // One frame after the death the screen is still off, and 55 frames later it must be on, so
        // the delay has to end between 0.02 s and 1.12 s.
        Run(55);
        EXPECT_TRUE(deathScreen.ActiveSelf());
    }
    EXPECT_EQ(ADManager::Instance(), nullptr);
}

class StartScreenTest : public CoreFlowTest {
  protected:
    // Builds a minimal start screen and runs one frame so that the controller can look for a save.
    // The fields are filled before that frame because a record found then must replace the preset
    // level name, not be overwritten by it.
    GameStartController& MakeController(const std::string& preset = {}) {
        rt.CreateObject("GameManager").AddComponent<KepGameManager>();
        SceneObject& buttonObject = rt.CreateObject("Continue");
        button = &buttonObject.AddComponent<Button>();
        auto& controller = rt.CreateObject("Start").AddComponent<GameStartController>();
        controller.DefaultLevelName = "Level1";
        controller.StoredLevelName = preset;
        controller.ContinueGameButton = Ref<Button>(button);
        Run(1);
        return controller;
    }
    // Points into the scene of the latest MakeController call; loading another scene leaves it
    // stale until the next call.
    Button* button = nullptr;
};

TEST_F(StartScreenTest, ContinueIsOfferedOnlyForACommittedSaveOrAPresetLevel) {
    // The checkpoint is 3 wherever a record is written, so a stored index of 3 can only come from
    // the committed one. A preset alone enables the button but leaves the index at 0 and the game
    // not created.
    const struct {
        const char* name;
        const char* committed;  // scene of a committed record, "" for none
        const char* workingOnly;
        const char* preset;
        bool interactable, created;
        const char* storedLevel;
        int storedIndex;
    } cases[] = {
        {"no save", "", "", "", false, false, "", 0},
        {"committed save", "Level2", "", "", true, true, "Level2", 3},
        {"a working copy is no save", "", "Level2", "", false, false, "", 0},
        {"preset level without a save", "", "", "Level1", true, false, "Level1", 0},
        {"the record wins over a preset", "Level2", "", "Level1", true, true, "Level2", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes both the committed and the working folder, so no row inherits the record of the
        // one before.
        fs::remove_all(dataDir / "MMData");
        if (*c.committed) CommitRecord(c.committed, 3);
        if (*c.workingOnly) {
            ASSERT_TRUE(SaveLoadManager::Save(MMGameSceneSettings{c.workingOnly, 3},
                                              "SceneSettings.sceneSettings", "Memory/"));
        }
        // Reloading clears out the previous row's manager, button and controller before new ones
        // are made.
        rt.Scenes().LoadSceneNow("StartScreen");
        GameStartController& controller = MakeController(c.preset);
        EXPECT_EQ(button->interactable, c.interactable);
        EXPECT_EQ(KepGameManager::Instance()->isGameCreated, c.created);
        EXPECT_EQ(controller.StoredLevelName, c.storedLevel);
        EXPECT_EQ(controller.StoredPointOfEntryIndex, c.storedIndex);
    }
}

TEST_F(StartScreenTest, ReadsTheRecordWithTheSaversMethodWhateverRanBefore) {
    CommitRecord("Level2", 1);
    // The record was written with the Binary method, and this changes the shared method and key
    // afterwards. The controller has to select the right method itself before reading.
    SaveLoadManager::SetMethod(SaveLoadMethods::BinaryEncrypted, "another key");
    LogCapture log;
    GameStartController& controller = MakeController();
    EXPECT_EQ(controller.StoredLevelName, "Level2");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(fs::exists(dataDir / "MMData" / "Disk" / "SceneSettings.sceneSettings")) << "not set aside";
}

TEST_F(StartScreenTest, NewGameDeletesTheCommittedSaveResetsAndLoadsThroughTheLoadingScreen) {
    CommitRecord("Level2", 1);
    GameStartController& controller = MakeController();
    // Starts listening only after the controller's opening frame, so the list holds just what
    // CreateNewGame raises.
    EventNames events;
    controller.CreateNewGame();
    EXPECT_FALSE(fs::exists(dataDir / "MMData" / "Disk"));
    EXPECT_EQ(events.names, std::vector<std::string>{"Reset"}) << "no level manager: no Save";
    // Leaving takes two steps: the loading screen is the scene actually queued, while the real
    // target is kept for it to pick up. That target is the default Level1, not the Level2 of the
    // deleted save.
    EXPECT_EQ(rt.Scenes().PendingLoad(), "LoadingScreen");
    EXPECT_EQ(LoadingScreen::SceneToLoad(rt), "Level1");
}

TEST_F(StartScreenTest, NewGameThroughALevelManagerSavesTheResetStateOnLeaving) {
    auto& level = rt.CreateObject("Level").AddComponent<KepLevelManager>();
    level.OutroFadeDuration = 0;
    GameStartController& controller = MakeController();
    EventNames events;
    controller.CreateNewGame();
    // The order matters: Reset has to come before Save, or the old state would be written into the
    // new game.
    EXPECT_EQ(events.names, (std::vector<std::string>{"Reset", "Save"}));
}

TEST_F(StartScreenTest, ContinueLoadsStoresTheSavedEntryAndGoesThere) {
    CommitRecord("Level2", 3);
    GameStartController& controller = MakeController();
    EventNames events;
    controller.ContinueSavedGame();
    EXPECT_EQ(events.names, std::vector<std::string>{"Load"});
    const auto stored = KepGameManager::Instance()->GetPointsOfEntry("Level2");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->PointOfEntryIndex, 3);
    // The record is written from a scene and a checkpoint alone, with no facing given, so the
    // stored entry carries the enumerator whose value is 0.
    EXPECT_EQ(stored->FacingDirection, static_cast<FacingDirections>(0));
    EXPECT_EQ(LoadingScreen::SceneToLoad(rt), "Level2");
}

TEST_F(StartScreenTest, OpeningAsksForAnInterstitialWhenForced) {
    auto& adverts = rt.CreateObject("Adverts").AddComponent<CountingAdverts>();
    // Neither controller has a button, and there is no game manager, so opening must cope without
    // them. Only one is forced, so a count of exactly 1 also shows that the other stays silent.
    rt.CreateObject("Start").AddComponent<GameStartController>().forcePlayAtStart = true;
    rt.CreateObject("Quiet").AddComponent<GameStartController>();
    Run(1);
    EXPECT_EQ(adverts.shown, 1);
}

// A zone with a game manager but no level manager, so by default it goes straight to the loading
// screen. A test that wants the fade and the save adds the level manager itself.
class LevelExitTest : public CoreFlowTest {
  protected:
    LevelExitTest() {
        gm = &rt.CreateObject("GameManager").AddComponent<KepGameManager>();
        zone = &rt.CreateObject("Exit").AddComponent<KepLevelChangeZone>();
        zone->LevelName = "Level2";
        zone->PointOfEntryIndex = 2;
        zone->FacingDirection = FacingDirections::North;
        Run(1);
    }
    KepGameManager* gm = nullptr;
    KepLevelChangeZone* zone = nullptr;
};

TEST_F(LevelExitTest, StoresThePointOfEntryOnlyWhenAsked) {
    zone->TriggerButtonAction();
    EXPECT_FALSE(gm->GetPointsOfEntry("Level2").has_value());
    EXPECT_EQ(LoadingScreen::SceneToLoad(rt), "Level2");

    // No frame has run since the first use, so the queued load hasn't replaced the scene and the
    // same zone can be triggered again.
    zone->UseEntryPoints = true;
    zone->TriggerButtonAction();
    const auto stored = gm->GetPointsOfEntry("Level2");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->PointOfEntryIndex, 2);
    EXPECT_EQ(stored->FacingDirection, FacingDirections::North);
    EXPECT_EQ(zone->NumberOfActivations(), 2) << "the zone's own activation ran each time";
}

TEST_F(LevelExitTest, ARefusedUseDoesNotLeave) {
    // Limited use with nothing left makes the zone refuse. Entry points are on, so the missing
    // entry below is due to the refusal and not to the option being off.
    zone->UnlimitedActivations = false;
    zone->NumberOfActivationsLeft = 0;
    zone->UseEntryPoints = true;
    zone->TriggerButtonAction();
    EXPECT_FALSE(rt.Scenes().HasPendingLoad());
    EXPECT_FALSE(gm->GetPointsOfEntry("Level2").has_value());
    EXPECT_EQ(zone->Prompt().errorCount, 1);
}

TEST_F(LevelExitTest, LeavesThroughTheLevelManagerWhichSavesFirst) {
    auto& level = rt.CreateObject("Level").AddComponent<KepLevelManager>();
    level.OutroFadeDuration = 0.1f;
    Run(1);
    EventNames events;
    zone->TriggerButtonAction();
    // Checked before any frame runs: the save happens at the moment of leaving, not at the end of
    // the fade.
    EXPECT_EQ(events.names, std::vector<std::string>{"Save"});
    // The 0.1 s fade takes 5 frames; the other 5 leave room for the scene change.
    Run(10);  // the fade out
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "LoadingScreen");
    EXPECT_EQ(LoadingScreen::SceneToLoad(rt), "Level2");
}

TEST_F(CoreFlowTest, TestMoverGoesFourUnitsASecondPerKey) {
    SceneObject& mover = rt.CreateObject("Mover");
    mover.AddComponent<DungeonPlayerController>();
    // Each axis moves at full speed by itself: W and D together give (2, 2) after half a second,
    // not a diagonal shortened to length 2. Opposite keys cancel out.
    const struct {
        std::vector<const char*> keys;
        Vec3 step;
    } cases[] = {{{"W"}, {0, 1, 0}},      {{"S"}, {0, -1, 0}},     {{"A"}, {-1, 0, 0}}, {{"D"}, {1, 0, 0}},
                 {{"W", "D"}, {1, 1, 0}}, {{"W", "S"}, {0, 0, 0}}, {{}, {0, 0, 0}}};
    for (const auto& c : cases) {
        mover.GetTransform().SetPosition({});
        for (const char* key : c.keys) rt.Input().SetButton(key, true);
        Run(25);  // half a second
        // Keys stay down until released, so without this they would carry over into the next row.
        for (const char* key : c.keys) rt.Input().SetButton(key, false);
        const Vec3 p = mover.GetTransform().Position();
        EXPECT_NEAR(p.x, 2.0f * c.step.x, 1e-3f);
        EXPECT_NEAR(p.y, 2.0f * c.step.y, 1e-3f);
    }
}

TEST_F(CoreFlowTest, SceneNamesAndCaseInsensitiveSearch) {
    EXPECT_EQ(Utilities::NameFromIndex(rt.Scenes().FindScene("Level1")->buildIndex), "Level1");
    // An index beyond the registered scenes gives an empty name rather than an error.
    EXPECT_EQ(Utilities::NameFromIndex(99), "");
    // The name runs from the last slash to the last dot after it. In "a/b.c/Level2.unity.scene"
    // the folder's dot is ignored and only ".scene" is cut, leaving "Level2.unity".
    const struct {
        const char* path;
        const char* name;
    } paths[] = {{"Scenes/Level1.scene", "Level1"},
                 {"a/b.c/Level2.unity.scene", "Level2.unity"},
                 {"NoFolder", "NoFolder"},
                 {"Scenes/", ""}};
    for (const auto& p : paths) EXPECT_EQ(Utilities::SceneNameFromPath(p.path), p.name) << p.path;
    // The search text must be in lower case to match: "kit" is found in "MEDKIT", but "Med" is not
    // found in "Medkit". An empty search matches.
    const struct {
        const char* name;
        const char* search;
        bool found;
    } searches[] = {{"Medkit", "med", true},
                    {"Medkit", "Med", false},
                    {"MEDKIT", "kit", true},
                    {"Battery", "", true},
                    {"Fuse", "fuses", false}};
    for (const auto& s : searches)
        EXPECT_EQ(Utilities::StringContains(s.name, s.search), s.found) << s.name << " / " << s.search;
}

}  // namespace
}  // namespace kep
