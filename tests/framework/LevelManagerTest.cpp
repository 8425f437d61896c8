/*
 * Drives LevelManager inside whole runtimes: a scene is registered as a builder, loaded and
 * ticked, then the result is read back from the player, the raised events and the screen fade.
 * RegisterLevel builds the scene most of the tests share, with LevelSetup taking parts away; the
 * template tests build scenes of their own. After a load the manager comes from
 * LevelManager::Current() and the player from PlayerOf, since both belong to the loaded scene.
 * Ticks have a fixed length, so delays are checked by counting ticks up to and past their end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/FrameworkTypes.hpp"
#include "framework/GameEvent.hpp"
#include "framework/GameFlowEvent.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "framework/character/Health.hpp"
#include "framework/character/InputManager.hpp"
#include "framework/managers/CheckPoint.hpp"
#include "framework/managers/GameManager.hpp"
#include "framework/managers/LevelManager.hpp"
#include "framework/managers/LoadingScreen.hpp"
#include "render/Camera.hpp"
#include "render/CameraFollow.hpp"

namespace kep {
namespace {

// Game events and the level's flow events, in the order they were raised.
struct Recorder : GameEventListener, GameFlowEventListener {
    // Both callbacks append here, so the order between a game event and a flow event can be
    // compared, not only the order within each kind.
    std::vector<std::string> log;
    // Both managers are given this object's address, so the destructor has to take it back from
    // both before the recorder goes away.
    Recorder() {
        GameEventManager::AddListener(this);
        GameFlowEventManager::AddListener(this);
    }
    ~Recorder() override {
        GameEventManager::RemoveListener(this);
        GameFlowEventManager::RemoveListener(this);
    }
    void OnGameEvent(const GameEvent& e) override { log.push_back(e.EventName); }
    void OnGameFlowEvent(const GameFlowEvent& e) override {
        // Flow events of other types leave no entry, so an exact comparison of the log says
        // nothing about them.
        if (e.EventType == GameFlowEventType::LevelStart) log.push_back("LevelStart");
        if (e.EventType == GameFlowEventType::LevelEnd) log.push_back("LevelEnd");
    }
    [[nodiscard]] int Count(const std::string& name) const {
        return static_cast<int>(std::count(log.begin(), log.end(), name));
    }
};

// What RegisterLevel puts into a level. Each flag starts as true, so a test names only what it
// takes away, as in {.player = false}.
struct LevelSetup {
    bool player = true;
    bool initialSpawn = true;
    bool deathScreen = true;
};

// The five positions all differ, so where the player stands is enough to tell which source placed
// it: spawn point, entry, authored position or checkpoint.
const Vec3 kSpawn{1, 1, 0};
const Vec3 kEntry0{10, 0, 0};
const Vec3 kEntry1{20, 0, 0};
const Vec3 kAuthored{-3, 4, 0};
const Vec3 kCheckpoint{7, 7, 0};

// Registers a builder and creates nothing yet. The builder runs at each load of the scene, long
// after this call has returned, so it captures the setup by value; a reference would outlive the
// argument. Loading the same name again builds a fresh set of objects.
void RegisterLevel(Runtime& rt, const std::string& name, LevelSetup setup = {}) {
    rt.Scenes().RegisterScene(name, "", [setup](Scene& s) {
        s.CreateObject("Input").AddComponent<InputManager>();
        SceneObject& spawn = s.CreateObject("Spawn");
        spawn.GetTransform().SetPosition(kSpawn);
        SceneObject& entry0 = s.CreateObject("Entry0");
        entry0.GetTransform().SetPosition(kEntry0);
        SceneObject& entry1 = s.CreateObject("Entry1");
        entry1.GetTransform().SetPosition(kEntry1);
        SceneObject& checkpoint = s.CreateObject("Checkpoint");
        checkpoint.GetTransform().SetPosition(kCheckpoint);
        CheckPoint& cp = checkpoint.AddComponent<CheckPoint>();
        cp.CheckPointOrder = 1;
        // North differs from the South the player is authored with, so a respawn that ignores the
        // checkpoint's facing shows up.
        cp.FacingDirection = FacingDirections::North;

        LevelManager& lm = s.CreateObject("LevelManager").AddComponent<LevelManager>();
        // Without an intro fade, the alpha read by the flow tests comes from the exit fade alone.
        lm.IntroFadeDuration = 0.0f;
        // Left unset, the player has no spawn point to fall back on and keeps its authored
        // position.
        if (setup.initialSpawn) lm.InitialSpawnPoint = &spawn.GetTransform();
        // Stored indices select from this list by position: index 0 is "A" at kEntry0 facing East,
        // index 1 is "B" at kEntry1 facing North. Index 2 and above match nothing.
        lm.PointsOfEntry = {{"A", &entry0.GetTransform(), FacingDirections::East, &cp},
                            {"B", &entry1.GetTransform(), FacingDirections::North, {}}};
        lm.Checkpoints = {&cp};
        if (setup.deathScreen) {
            SceneObject& screen = s.CreateObject("DeathScreen");
            // Starts hidden, so finding it active later proves that the level manager showed it.
            screen.SetActive(false);
            lm.DeathScreen = &screen;
        }
        if (setup.player) {
            SceneObject& p = s.CreateObject("Player");
            p.GetTransform().SetPosition(kAuthored);
            Character& c = p.AddComponent<Character>();
            c.CharacterType = CharacterTypes::Player;
            // Neither the entries nor the checkpoint use South, so a player still facing South was
            // not turned by one of them.
            p.AddComponent<CharacterOrientation2D>().InitialFacingDirection = FacingDirections::South;
            p.AddComponent<Health>();
            // This player is used as it stands in the scene, unlike PlayerTemplates, whose objects
            // are copied.
            lm.SceneCharacters = {&c};
        }
        return true;
    });
}

// Gives null for a level without players instead of reading the front of an empty list. Only the
// first player is returned.
Character* PlayerOf(const LevelManager& lm) {
    return lm.Players.empty() ? nullptr : lm.Players.front().Get();
}

// The character must carry a CharacterOrientation2D, because the lookup is dereferenced unchecked.
// RegisterLevel's player has one; the template players in this test suite do not.
FacingDirections FacingOf(const Character& c) {
    return c.FindAbility<CharacterOrientation2D>()->CurrentFacingDirection();
}

// One start of "Level1": what is stored beforehand, whether the level has an initial spawn point,
// and where the player must then stand and face. An empty optional means that nothing is stored.
struct SpawnCase {
    const char* name;
    std::optional<PointsOfEntryStorage> stored;
    bool initialSpawn;
    Vec3 position;
    FacingDirections facing;
};

// A stored point counts only if its level name matches and its index exists. With index 1 for
// "Level1" the player stands at kEntry1; with index 5 there are only two entries, so it falls back
// to kSpawn and keeps facing South. With neither a stored point nor a spawn point it stays at
// kAuthored.
TEST(LevelManagerSpawnTest, PlayerSpawnsAtTheStoredPointOfEntryElseTheInitialSpawnPoint) {
    const SpawnCase cases[] = {
        {"nothing stored", std::nullopt, true, kSpawn, FacingDirections::South},
        // A continue stores facing 0 (West): the entry's own facing (North) wins.
        {"stored for this level", PointsOfEntryStorage{"Level1", 1, FacingDirections::West}, true, kEntry1,
         FacingDirections::North},
        {"stored for this level, entry 0", PointsOfEntryStorage{"Level1", 0, FacingDirections::South}, true,
         kEntry0, FacingDirections::East},
        {"stored for another level", PointsOfEntryStorage{"Level2", 1, FacingDirections::West}, true, kSpawn,
         FacingDirections::South},
        {"stored index out of range", PointsOfEntryStorage{"Level1", 5, FacingDirections::West}, true, kSpawn,
         FacingDirections::South},
        {"no spawn point at all", std::nullopt, false, kAuthored, FacingDirections::South},
    };
    // Each case has its own runtime, so a point of entry stored by one case cannot reach the next.
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        Runtime rt;
        GameManager& gm = rt.CreateObject("GameManager").AddComponent<GameManager>();
        // Has to happen before the load, because the player is placed while the level starts.
        if (c.stored)
            gm.StorePointsOfEntry(c.stored->LevelName, c.stored->PointOfEntryIndex,
                                  c.stored->FacingDirection);
        RegisterLevel(rt, "Level1", {.initialSpawn = c.initialSpawn});
        ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level1"));
        rt.Tick(0.02f);
        LevelManager* lm = LevelManager::Current();
        ASSERT_NE(lm, nullptr);
        Character* player = PlayerOf(*lm);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetTransform().Position(), c.position);
        EXPECT_EQ(FacingOf(*player), c.facing);
        // The lookup goes by level name. The case stored under "Level2" must give nothing for
        // "Level1", while the out-of-range index 5 is still kept although it was not used.
        EXPECT_TRUE(gm.GetPointsOfEntry("Level1").has_value() ==
                    (c.stored && c.stored->LevelName == "Level1"))
            << "a stored point of entry stays for the next time the level starts";
    }
}

// LevelStart does not depend on a player, but Load does. Comparing the whole log checks the order
// and the count together.
TEST(LevelManagerStartTest, LoadIsRaisedOnceAfterLevelStartAndOnlyWithAPlayer) {
    for (bool withPlayer : {true, false}) {
        SCOPED_TRACE(withPlayer ? "with player" : "without player");
        Runtime rt;
        // Listens before the scene is loaded, so nothing raised during the load or the first tick
        // is missed.
        Recorder events;
        RegisterLevel(rt, "Level1", {.player = withPlayer});
        ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level1"));
        // More ticks than the start needs, so that a Load raised again in a later frame would
        // appear in the log.
        for (int i = 0; i < 5; ++i) rt.Tick(0.02f);
        if (withPlayer) {
            EXPECT_EQ(events.log, (std::vector<std::string>{"LevelStart", "Load"}));
        } else {
            EXPECT_EQ(events.log, (std::vector<std::string>{"LevelStart"}));
        }
    }
}

TEST(LevelManagerSpawnTest, ATemplatePlayerIsCopiedAndPlacedWhileTheTemplateStaysOff) {
    RegisterEngineTypes(TypeRegistry::Global());
    RegisterFrameworkTypes(TypeRegistry::Global());
    Runtime rt;
    Recorder events;
    rt.Scenes().RegisterScene("Level1", "", [](Scene& s) {
        SceneObject& spawn = s.CreateObject("Spawn");
        spawn.GetTransform().SetPosition(kSpawn);
        SceneObject& original = s.CreateObject("PlayerTemplate");
        // The copy must come out active although its source is switched off, which the checks on
        // both objects below tell apart.
        original.SetActive(false);
        original.AddComponent<Character>().CharacterType = CharacterTypes::Player;
        LevelManager& lm = s.CreateObject("LevelManager").AddComponent<LevelManager>();
        lm.InitialSpawnPoint = &spawn.GetTransform();
        lm.PlayerTemplates = {&original};
        return true;
    });
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level1"));
    rt.Tick(0.02f);
    LevelManager* lm = LevelManager::Current();
    ASSERT_EQ(lm->Players.size(), 1u);
    Character* player = PlayerOf(*lm);
    ASSERT_NE(player, nullptr);
    // The player has to be another object than the template. Placing the template itself would
    // pass the position check but use up the source.
    EXPECT_NE(&player->GetObject(), lm->PlayerTemplates.front().Get());
    EXPECT_EQ(player->CharacterType, CharacterTypes::Player);
    EXPECT_TRUE(player->GetObject().ActiveInHierarchy());
    EXPECT_FALSE(lm->PlayerTemplates.front()->ActiveSelf());
    EXPECT_EQ(player->GetTransform().Position(), kSpawn);
    EXPECT_EQ(events.Count("Load"), 1);
}

// Players and the camera's view are kept in the level's rectangle at the end of every frame, after
// the camera has followed; without bounds (or with a rectangle never set) nothing is clamped. The
// camera's view is 10 high and 17.8 wide (size 5 on the 16:9 screen the UI assumes by default).
TEST(LevelManagerBoundsTest, PlayersAndTheCameraViewStayInsideTheLevelBounds) {
    // The level's rectangle and where the player and the camera must be once the frame is over.
    struct Case {
        const char* name;
        bool use;
        Vec2 size;
        Vec3 player;  // where the player ends the frame
        Vec2 camera;
    };
    // The player is put at (20, -9) and the camera looks 10 above it, at (20, 1). A 30 by 16
    // rectangle around the origin ends at x 15 and y -8, so the player stops at (15, -8). The view
    // is 80/9 wide on each side, so the camera stops at 15 - 80/9, about 6.11; its y of 1 is
    // within the limit of 8 - 5 = 3. Following the clamped player would have given y 2 instead. A
    // 10 by 6 level cannot hold the view, so the camera sits at its centre.
    const Case cases[] = {
        // The camera followed the player before it was clamped, then kept its view inside.
        {"bounds on", true, {30, 16}, {15, -8, 0}, {15.0f - 80.0f / 9.0f, 1}},
        {"a level smaller than the view", true, {10, 6}, {5, -3, 0}, {0, 0}},
        {"bounds off", false, {30, 16}, {20, -9, 0}, {20, 1}},
        {"a rectangle never set", true, {0, 0}, {20, -9, 0}, {20, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        RegisterLevel(rt, "Level1", {.initialSpawn = false});
        ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level1"));
        LevelManager* lm = LevelManager::Current();
        ASSERT_NE(lm, nullptr);
        // Set on the loaded manager, since the shared level builder leaves the bounds alone.
        lm->UseLevelBounds = c.use;
        lm->Bounds = {{0, 0}, c.size};
        SceneObject& cameraObject = rt.CreateObject("Camera");
        cameraObject.AddComponent<Camera>();
        auto& follow = cameraObject.AddComponent<CameraFollow>();
        follow.trackedObjectOffset = {0, 10, 0};  // looks well ahead, past the top edge
        // Lets the level start, so that its player list can be read and the camera given a target.
        rt.Tick(0.02f);
        Character* player = PlayerOf(*lm);
        ASSERT_NE(player, nullptr);
        follow.SetFollowTarget(&player->GetTransform());
        // Beyond the right and the lower edge of both real rectangles, so both axes have to be
        // clamped.
        player->GetTransform().SetPosition({20, -9, 0});
        rt.Tick(0.02f);
        EXPECT_EQ(player->GetTransform().Position(), c.player);
        const Vec2 camera = cameraObject.GetTransform().Position().xy();
        // The view's half width, 80/9, has no exact float value, so the camera is compared with a
        // tolerance while the player's edges are compared exactly.
        EXPECT_NEAR(camera.x, c.camera.x, 1e-4f);
        EXPECT_NEAR(camera.y, c.camera.y, 1e-4f);
    }
}

// Every player gets its own id in spawn order, its own input manager with it.
TEST(LevelManagerSpawnTest, PlayerIdsAreAttributedInSpawnOrderWhenAsked) {
    // With the option on, the ids count up from "Player1". With it off, both copies keep the
    // "Player1" they already carry, since the templates never set an id.
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic" : "as authored");
        RegisterEngineTypes(TypeRegistry::Global());  // templates are copied through the registry
        RegisterFrameworkTypes(TypeRegistry::Global());
        Runtime rt;
        rt.Scenes().RegisterScene("Level1", "", [automatic](Scene& s) {
            LevelManager& lm = s.CreateObject("LevelManager").AddComponent<LevelManager>();
            lm.AutoAttributePlayerIDs = automatic;
            for (const char* name : {"First", "Second"}) {
                SceneObject& original = s.CreateObject(name);
                original.SetActive(false);
                original.AddComponent<InputManager>();
                original.AddComponent<Character>().CharacterType = CharacterTypes::Player;
                // The order of this list is the spawn order, so "First" becomes index 0 and gets
                // the first id.
                lm.PlayerTemplates.emplace_back(&original);
            }
            return true;
        });
        ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level1"));
        rt.Tick(0.02f);
        LevelManager* lm = LevelManager::Current();
        ASSERT_EQ(lm->Players.size(), 2u);
        const std::vector<std::string> expected =
            automatic ? std::vector<std::string>{"Player1", "Player2"} : std::vector<std::string>{"Player1", "Player1"};
        for (std::size_t i = 0; i < 2; ++i) {
            Character* c = lm->Players[i].Get();
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->PlayerID, expected[i]);
            EXPECT_EQ(c->GetComponent<InputManager>()->PlayerID, expected[i]);
            // Without automatic ids both input managers answer to "Player1", so which of them a
            // character is linked to is not checked.
            if (automatic) {
                EXPECT_EQ(c->LinkedInputManager(), c->GetComponent<InputManager>()) << "its own, not the first's";
            }
        }
    }
}

// Starts each test in a running "Level1" with a game manager outside the scene, two other
// destinations and a loading scene to pass through. The list of loaded scenes is empty at that
// point, but the event log still holds what the first level raised, so tests that compare the log
// clear it first.
class LevelFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt.CreateObject("GameManager").AddComponent<GameManager>();
        RegisterLevel(rt, "Level1");
        RegisterLevel(rt, "Level2");
        RegisterLevel(rt, "StartScreen", {.player = false});
        rt.Scenes().RegisterScene("LoadingScreen", "", [](Scene& s) {
            s.CreateObject("Loader").AddComponent<LoadingScreen>().LoadingDelay = 0.5f;
            return true;
        });
        rt.Scenes().AddSceneLoadedListener([this](Scene& s) { loaded.push_back(s.Name()); });
        ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level1"));
        // One tick starts the level before a test acts on it.
        rt.Tick(0.1f);
        level = LevelManager::Current();
        ASSERT_NE(level, nullptr);
        // Drops the load of "Level1" made above, so the list holds only what the test itself
        // causes.
        loaded.clear();
    }

    Runtime rt;
    Recorder events;
    std::vector<std::string> loaded;
    // Belongs to the loaded scene, so it has to be fetched again after each load and not used once
    // its scene is left.
    LevelManager* level = nullptr;
};

TEST_F(LevelFlowTest, GotoLevelSavesFadesOutAndArrivesThroughTheLoadingScene) {
    // The name given to GotoLevel and the scene that must be active at the end.
    struct Case {
        const char* argument;
        const char* arrives;
    };
    for (const Case& c : {Case{"Level2", "Level2"}, Case{"", "StartScreen"}}) {
        SCOPED_TRACE(c.arrives);
        // The previous case ended in another scene, so each one starts from a fresh "Level1" and
        // fetches its manager again.
        ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level1"));
        rt.Tick(0.1f);
        level = LevelManager::Current();
        events.log.clear();
        loaded.clear();
        // Paused: the fade and the loading delay run on unscaled time.
        rt.GetTime().timeScale = 0.0f;

        level->GotoLevel(c.argument);
        // Both events are raised inside the call, before a tick has passed, and the save comes
        // first.
        EXPECT_EQ(events.log, (std::vector<std::string>{"Save", "LevelEnd"}));
        // Nine ticks make 0.9 seconds: the fade is nearly done, with alpha between 0.8 and 1, and
        // no scene has been loaded. The tenth tick completes it and brings the loading scene.
        for (int i = 0; i < 9; ++i) rt.Tick(0.1f);
        EXPECT_TRUE(loaded.empty());
        EXPECT_GT(level->FadeAlpha(), 0.8f);
        EXPECT_LT(level->FadeAlpha(), 1.0f);
        rt.Tick(0.1f);
        EXPECT_EQ(loaded, (std::vector<std::string>{"LoadingScreen"}));
        // Ten ticks give a full second, well over the loading scene's delay of 0.5.
        for (int i = 0; i < 10; ++i) rt.Tick(0.1f);
        EXPECT_EQ(loaded, (std::vector<std::string>{"LoadingScreen", c.arrives}));
        EXPECT_EQ(rt.Scenes().ActiveSceneName(), c.arrives);
        EXPECT_EQ(events.Count("Save"), 1) << "the loading scene raises nothing";
        // The next case loads and starts its level at normal speed before pausing again.
        rt.GetTime().timeScale = 1.0f;
    }
}

TEST_F(LevelFlowTest, AnUnknownLevelIsRefusedBeforeAnythingHappens) {
    LogCapture capture;
    events.log.clear();
    level->GotoLevel("Nowhere");
    // As many ticks as the whole trip through the loading scene takes in the test above, so a
    // departure that was only delayed would show.
    for (int i = 0; i < 20; ++i) rt.Tick(0.1f);
    EXPECT_TRUE(events.log.empty());
    EXPECT_EQ(level->FadeAlpha(), 0.0f);
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "Level1");
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST_F(LevelFlowTest, PlayerDeathShowsTheDeathScreenAfterTheDelayAndRespawnRevives) {
    Character* player = PlayerOf(*level);
    ASSERT_NE(player, nullptr);
    SceneObject* screen = level->DeathScreen.Get();
    ASSERT_NE(screen, nullptr);
    // Set by hand, so the respawn has to choose kCheckpoint over the initial spawn point.
    level->SetCurrentCheckpoint(level->Checkpoints.front().Get());

    player->GetHealth()->Kill();
    // Three ticks of 0.25 make 0.75 seconds and the screen is still hidden; the fourth reaches 1.0
    // and shows it.
    for (int i = 0; i < 3; ++i) rt.Tick(0.25f);
    EXPECT_FALSE(screen->ActiveSelf());
    rt.Tick(0.25f);
    EXPECT_TRUE(screen->ActiveSelf()) << "shown once DelayBeforeDeathScreen has passed";
    EXPECT_EQ(player->ConditionState.CurrentState(), ConditionStates::Dead) << "nothing respawns by itself";

    // No tick follows, so the screen, health, condition, position and facing must all be restored
    // within the call.
    level->Respawn();
    EXPECT_FALSE(screen->ActiveSelf());
    EXPECT_FALSE(player->GetHealth()->IsDead());
    EXPECT_EQ(player->ConditionState.CurrentState(), ConditionStates::Normal);
    EXPECT_EQ(player->GetTransform().Position(), kCheckpoint);
    EXPECT_EQ(FacingOf(*player), FacingDirections::North);
}

TEST(LevelManagerDeathTest, WithoutADeathScreenThePlayerRespawnsAfterTheRespawnDelay) {
    Runtime rt;
    RegisterLevel(rt, "Level1", {.deathScreen = false});
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level1"));
    rt.Tick(0.25f);
    LevelManager* level = LevelManager::Current();
    Character* player = PlayerOf(*level);
    // Far from the spawn point, so standing at kSpawn afterwards can only come from the respawn.
    player->GetTransform().SetPosition({50, 50, 0});
    player->GetHealth()->Kill();
    // Eleven ticks of 0.25 make 2.75 seconds with the player still dead; the twelfth reaches 3.0
    // and revives it. Steps of 0.25 add up exactly in floating point, so the boundary does not
    // drift.
    for (int i = 0; i < 11; ++i) rt.Tick(0.25f);
    EXPECT_TRUE(player->GetHealth()->IsDead());
    rt.Tick(0.25f);
    EXPECT_FALSE(player->GetHealth()->IsDead());
    EXPECT_EQ(player->GetTransform().Position(), kSpawn) << "no checkpoint reached: the initial spawn point";
}

// Neither character is handed to the level manager, and only one has the player type, so the
// freeze has to find characters by itself and whatever their type.
TEST(LevelManagerFreezeTest, FreezeAndUnFreezeReachEveryCharacter) {
    Runtime rt;
    LevelManager& lm = rt.CreateObject("LevelManager").AddComponent<LevelManager>();
    Character& a = rt.CreateObject("A").AddComponent<Character>();
    Character& b = rt.CreateObject("B").AddComponent<Character>();
    b.CharacterType = CharacterTypes::Player;
    rt.Tick(0.02f);
    lm.FreezeCharacters();
    EXPECT_EQ(a.ConditionState.CurrentState(), ConditionStates::Frozen);
    EXPECT_EQ(b.ConditionState.CurrentState(), ConditionStates::Frozen);
    lm.UnFreezeCharacters();
    EXPECT_EQ(a.ConditionState.CurrentState(), ConditionStates::Normal);
    EXPECT_EQ(b.ConditionState.CurrentState(), ConditionStates::Normal);
}

TEST(LevelManagerCheckpointTest, APlayerEnteringACheckpointMakesItCurrent) {
    Runtime rt;
    RegisterLevel(rt, "Level1");
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level1"));
    rt.Tick(0.02f);
    LevelManager* level = LevelManager::Current();
    CheckPoint* cp = level->Checkpoints.front().Get();
    SceneObject& enemy = rt.CreateObject("Enemy");
    enemy.AddComponent<Character>();
    // Calls the checkpoint directly, so no colliders or physics step are needed. The enemy goes
    // first, while no checkpoint is current, to show that it leaves the reference empty.
    cp->CharacterEnters(enemy);
    EXPECT_FALSE(level->CurrentCheckpoint);
    cp->CharacterEnters(PlayerOf(*level)->GetObject());
    EXPECT_EQ(level->CurrentCheckpoint.Get(), cp);
}

}  // namespace
}  // namespace kep
