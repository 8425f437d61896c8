// The game's flow as a player meets it on the shipped content, driven through the input source and
// the UI only (the script player's lines, one at a time): the first-play pause and its
// introduction, the save toast, the settings screen and a rebound key, Esc over the settings, the
// way from the security wing to the facility exit, and both endings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MathUtil.hpp"
#include "engine/Prefs.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/SceneObject.hpp"
#include "framework/character/Character.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "framework/save/SaveLoadMethods.hpp"
#include "game/GameTypes.hpp"
#include "game/core/EventManager.hpp"
#include "game/facility/MMPowerGridSettings.hpp"
#include "game/flow/EndScreenController.hpp"
#include "game/flow/KepGameSavedDisplayUI.hpp"
#include "game/flow/KeyBindings.hpp"
#include "game/flow/PauseAtInitialGame.hpp"
#include "game/flow/SettingsScreen.hpp"
#include "game/persistence/KepGameSaveManager.hpp"
#include "render/CameraFollow.hpp"
#include "render/TilemapRenderer.hpp"
#include "ui/Text.hpp"

#include "InputScript.hpp"
#include "ScriptPlayer.hpp"
#include "support/FaultyFileSystem.hpp"

namespace kep {
namespace {

// The tests play the game in a data directory of their own that outlives a Runtime, so Boot can
// end one run and start another on the same saves and preferences. Do makes a ScriptPlayer from
// one line, due on the next frame, and Run feeds the players before it ticks the runtime;
// WalkThrough sets the stick axes directly instead. Saves are written in the background, so a test
// waits for the disk first and then runs frames until the toast appears. A failed ASSERT leaves
// only the helper it is in, which is why calls the rest depends on are wrapped in
// ASSERT_NO_FATAL_FAILURE.
constexpr float kStep = 1.0f / 60.0f;

// Collects the two ending events in the order they arrive, repeats included, so comparing the list
// with a single entry proves that the right ending fired and fired once.
struct EndingEvents {
    std::vector<std::string> heard;
    void Hear(std::string_view name) {
        // The channel carries other events by name as well, and those must not spoil the
        // comparison.
        if (name == "Escape_Game" || name == "End_Game") heard.emplace_back(name);
    }
    EndingEvents() { EventManager::EventTriggerByName.Subscribe({this, &EndingEvents::Hear}); }
    // The subscription holds this object's address. The same pair has to be removed here, or a
    // later event would call into a destroyed object.
    ~EndingEvents() { EventManager::EventTriggerByName.Unsubscribe({this, &EndingEvents::Hear}); }
};

class GameFlowScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureTypesRegistered();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = std::filesystem::temp_directory_path() /
                  ("kep-flow-" + std::to_string(::getpid()) + "-" + info->name());
        // The process id and the test name keep parallel runs apart. Clearing the directory first
        // matters because a leftover save or key binding would change what the start screen and a
        // new game do.
        std::filesystem::remove_all(dataDir);
        Boot("StartScreen");
    }
    void TearDown() override {
        // The runtime goes before the directory does, so that nothing is still working on the
        // files while they are removed.
        players.clear();
        rt.reset();
        std::filesystem::remove_all(dataDir);
    }
    // A fresh run on the same data directory, as a second launch of the game.
    void Boot(const char* scene) {
        // Old script players must go, because the frame count restarts at 0 below and their lines
        // would come due a second time.
        players.clear();
        // The old run is ended with Quit before the new Runtime is built on the same directory. On
        // the first call from SetUp there is nothing to end.
        if (rt) rt->Quit();
        rt.reset();
        RuntimeOptions options;
        options.dataDirectory = dataDir;
        rt = std::make_unique<Runtime>(options);
        ASSERT_GT(RegisterContentScenes(rt->Scenes(), "content"), 0);
        ASSERT_TRUE(rt->Scenes().LoadSceneNow(scene));
        frame = 0;
        // Three frames let the scene start up, so the first Do after a boot acts on frame 4.
        Run(3);
    }

    // One script line ("click Menu/NewGameButton", "keyboard E"), carried out before the next frame,
    // and a frame more: a button pressed again on the frame it is let go would not go down again.
    void Do(const std::string& line) {
        std::string error;
        // The line gets the next frame's number in front. At frame 3, "keyboard E" becomes "4
        // keyboard E"; it is carried out on frame 4, and the helper returns after frame 5.
        auto script = app::ParseInputScript(std::to_string(frame + 1) + " " + line, "flow.txt", error);
        ASSERT_TRUE(script) << error;
        // Players are added, not replaced, because an earlier one may still have a key or button
        // to let go on a later frame.
        players.push_back(std::make_unique<app::ScriptPlayer>(std::move(*script)));
        Run(2);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            for (auto& p : players) {
                p->BeforeFrame(frame, *rt);
                // A line that could not be carried out stops the run on the frame where it failed,
                // before the runtime ticks, so the message points at the cause and not at a later
                // symptom.
                ASSERT_EQ(p->Failure(), "");
            }
            rt->Tick(kStep);
        }
    }
    template <class Done>
    bool RunUntil(Done done, int most) {
        // The condition is tested before each frame and once more after the last. One that already
        // holds costs no frame, and a limit of 600 allows 10 s of game time.
        for (int i = 0; i < most; ++i) {
            if (done()) return true;
            Run(1);
        }
        return done();
    }

    [[nodiscard]] SceneObject* Player() const { return rt->FindWithTag("Player"); }
    // Needs a player in the scene; tests that change scene wait for one before they call it.
    [[nodiscard]] Vec2 PlayerAt() const { return Player()->GetTransform().Position().xy(); }
    [[nodiscard]] bool Active(const char* path) const {
        SceneObject* o = rt->Find(path);
        return o && o->ActiveInHierarchy();
    }
    [[nodiscard]] std::string TextOf(const char* path) const {
        SceneObject* o = rt->Find(path);
        const Text* t = o ? o->GetComponentInChildren<Text>(true) : nullptr;
        return t ? t->text : std::string("<none>");
    }

    // Walks through the points with the movement stick, one axis at a time.
    void WalkThrough(std::initializer_list<Vec2> points) {
        for (const Vec2 to : points) {
            // The horizontal leg is walked first, then the vertical one, so a point is reached
            // around a corner and not along a diagonal. Choose points whose two legs are both free
            // of walls.
            for (int axis = 0; axis < 2; ++axis) {
                const char* name = axis == 0 ? "Horizontal" : "Vertical";
                // At most 600 frames, or 10 s, are spent on one axis. A blocked player therefore
                // ends in the distance check below and not in an endless loop.
                for (int i = 0; i < 600; ++i) {
                    const Vec2 at = PlayerAt();
                    const float gap = axis == 0 ? to.x - at.x : to.y - at.y;
                    if (std::fabs(gap) < 0.15f) break;
                    rt->Input().SetAxis(name, gap > 0.0f ? 1.0f : -1.0f);
                    Run(1);
                }
                // The axis keeps its value until it is set again, so it has to be zeroed or the
                // player would drift on during the other leg.
                rt->Input().SetAxis(name, 0.0f);
                Run(2);
            }
            // Stopping within 0.15 on both axes can leave a gap of about 0.21 in a straight line;
            // the rest of the 0.4 allows for movement after the stick is let go.
            ASSERT_LT(Distance(PlayerAt(), to), 0.4f) << "stuck on the way to " << to.x << "," << to.y;
        }
    }

    void NewGame() {
        Do("click Menu/NewGameButton");
        // Both conditions are needed: the scene's name alone does not show that its player can be
        // found yet.
        ASSERT_TRUE(RunUntil([&] { return rt->Scenes().ActiveSceneName() == "Level1" && Player(); }, 600));
        Run(5);
    }
    // The save point is written in the background: the frames run far faster than the disk here.
    void WaitForTheDisk() {
        // Without a save manager there is nothing to wait for. This waits for the write only; the
        // toast still needs frames to appear.
        if (KepGameSaveManager* saves = KepGameSaveManager::Instance()) saves->WaitForSave();
    }
    [[nodiscard]] PauseAtInitialGame* FirstPlayPause() const {
        SceneObject* o = rt->Find("FirstPlayPause");
        return o ? o->GetComponent<PauseAtInitialGame>() : nullptr;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<Runtime> rt;
    std::vector<std::unique_ptr<app::ScriptPlayer>> players;
    long frame = 0;
};

constexpr const char* kOnboarding = "OnboardingCanvas/Onboarding/Panel";
constexpr const char* kToast = "HUD/Toast/Notice";

TEST_F(GameFlowScenario, ANewGameOpensWithTheIntroductionWhoseEndIsRememberedBySavePoints) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    ASSERT_TRUE(Active(kOnboarding)) << "a new game opens with the introduction";
    ASSERT_NE(FirstPlayPause(), nullptr);
    EXPECT_FALSE(FirstPlayPause()->Initialized());
    const std::string first = TextOf("OnboardingCanvas/Onboarding/Panel/Body");
    Do("click OnboardingCanvas/Onboarding/Panel/Next");
    EXPECT_NE(TextOf("OnboardingCanvas/Onboarding/Panel/Body"), first);
    // The number of pages is not fixed here. Next is pressed until the panel closes, with ten
    // presses as the limit in case it never does.
    for (int i = 0; i < 10 && Active(kOnboarding); ++i) Do("click OnboardingCanvas/Onboarding/Panel/Next");
    EXPECT_FALSE(Active(kOnboarding));
    EXPECT_TRUE(FirstPlayPause()->Initialized());
    EXPECT_TRUE(Active("IntroArea")) << "reading to the end is no skip";

    // To the save terminal; the toast says the save reached the disk.
    WalkThrough({{-5.0f, 2.5f}, {-2.0f, 2.5f}});
    EXPECT_FALSE(Active(kToast));
    Do("keyboard E");
    WaitForTheDisk();
    ASSERT_TRUE(RunUntil([&] { return Active(kToast); }, 60)) << "no toast after the save point";
    EXPECT_EQ(TextOf(kToast), "Game saved");
    // 200 frames give the toast a little over 3 s to disappear again.
    ASSERT_TRUE(RunUntil([&] { return !Active(kToast); }, 200)) << "the toast never went away";

    // A second launch continues past the introduction...
    ASSERT_NO_FATAL_FAILURE(Boot("StartScreen"));
    Do("click Menu/ContinueButton");
    ASSERT_TRUE(RunUntil([&] { return rt->Scenes().ActiveSceneName() == "Level1" && Player(); }, 600));
    Run(5);
    EXPECT_FALSE(Active(kOnboarding));
    EXPECT_TRUE(FirstPlayPause()->Initialized());
    // ...and a new game shows it again.
    ASSERT_NO_FATAL_FAILURE(Boot("StartScreen"));
    // The save from the first run is still on disk at this point, with the introduction marked as
    // seen, so this shows that a new game does not take the mark over from it.
    ASSERT_NO_FATAL_FAILURE(NewGame());
    EXPECT_TRUE(Active(kOnboarding));
    EXPECT_FALSE(FirstPlayPause()->Initialized());
}

TEST_F(GameFlowScenario, ASaveThatDidNotReachTheDiskIsNotToastedAsSaved) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    Do("click OnboardingCanvas/Onboarding/Panel/Skip");
    WalkThrough({{-5.0f, 2.5f}, {-2.0f, 2.5f}});
    FaultyFileSystem full(RealFileSystem());
    // Twenty writes in a row fail with a full-disk error, so a save that needs several writes, or
    // tries again, does not get through after the first failure.
    for (int n = 1; n <= 20; ++n) full.FailCall(FsCall::Write, n, ENOSPC);
    SaveLoadManager::SetFileSystem(&full);
    Do("keyboard E");
    // The wait has to come before the real file system is put back. The write runs in the
    // background and could otherwise succeed, or still be using the local object after it is gone.
    WaitForTheDisk();
    SaveLoadManager::SetFileSystem(nullptr);
    ASSERT_TRUE(RunUntil([&] { return Active(kToast); }, 60));
    // The expected text is read from the component, so rewording the message in the scene does not
    // break the test.
    EXPECT_EQ(TextOf(kToast), rt->Find("HUD/Toast")->GetComponent<KepGameSavedDisplayUI>()->failedMessage);
}

TEST_F(GameFlowScenario, SkippingHidesTheIntroductionAndPutsThePlayerAtTheStart) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    // The player is moved away first; otherwise the position check below would pass even if
    // skipping moved nobody.
    WalkThrough({{-3.0f, -1.0f}});
    Do("click OnboardingCanvas/Onboarding/Panel/Skip");
    EXPECT_FALSE(Active(kOnboarding));
    EXPECT_FALSE(Active("IntroArea"));
    EXPECT_LT(Distance(PlayerAt(), rt->Find("Entries/Start")->GetTransform().Position().xy()), 0.05f);
    EXPECT_TRUE(FirstPlayPause()->Initialized());
}

TEST_F(GameFlowScenario, ARebindKeyIsUsedAndAKeyAnotherButtonHoldsIsRefused) {
    Do("click Menu/SettingsButton");
    ASSERT_TRUE(Active("SettingsCanvas/Settings/Panel"));
    Do("click SettingsCanvas/Settings/Panel/Keys/Interact");
    Do("keyboard F");
    EXPECT_EQ(KeyBindings::KeyFor(rt->GetPrefs(), "Interact"), "F");
    EXPECT_EQ(TextOf("SettingsCanvas/Settings/Panel/Keys/Interact"), "Interact: F");
    struct Refusal {
        const char* key;
        const char* says;
    };
    // The F case depends on the rebinding above, which gave F to Interact. W is refused for
    // another reason, as a movement key, and in both cases Run must keep Left Shift.
    for (const Refusal r : {Refusal{"F", "already used by Interact"}, Refusal{"W", "moves the player"}}) {
        Do("click SettingsCanvas/Settings/Panel/Keys/Run");
        Do(std::string("keyboard ") + r.key);
        EXPECT_EQ(KeyBindings::KeyFor(rt->GetPrefs(), "Run"), "Left Shift") << r.key;
        EXPECT_NE(TextOf("SettingsCanvas/Settings/Panel/Status").find(r.says), std::string::npos)
            << TextOf("SettingsCanvas/Settings/Panel/Status");
    }
    // The other settings land in the store the rest of the game reads.
    Do("click SettingsCanvas/Settings/Panel/MasterVolume");
    // The click on the volume bar is expected to set about half, with 0.05 allowed for where
    // exactly it lands.
    EXPECT_NEAR(rt->GetPrefs().GetFloat(SettingsScreen::MasterVolumeKey, 1.0f), 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(rt->GetPrefs().GetFloat(SettingsScreen::EffectsVolumeKey, 1.0f), 1.0f);
    // The default of -1 tells a setting that was never stored from one stored as 0.
    EXPECT_EQ(rt->GetPrefs().GetInt(SettingsScreen::HouseAdvertsKey, -1), -1) << "house adverts are off until asked";
    Do("click SettingsCanvas/Settings/Panel/HouseAdverts");
    Do("click SettingsCanvas/Settings/Panel/Palette");
    EXPECT_EQ(rt->GetPrefs().GetInt(SettingsScreen::HouseAdvertsKey, 0), 1);
    EXPECT_EQ(rt->GetPrefs().GetInt(SettingsScreen::PaletteKey, 0), 1);
    EXPECT_EQ(TextOf("SettingsCanvas/Settings/Panel/Palette/Label"), "Colour-blind palette: On");
    Do("click SettingsCanvas/Settings/Panel/Back");
    EXPECT_FALSE(Active("SettingsCanvas/Settings/Panel"));

    // The binding outlives the run, and in play E no longer saves while F does.
    ASSERT_NO_FATAL_FAILURE(Boot("StartScreen"));
    EXPECT_EQ(KeyBindings::KeyFor(rt->GetPrefs(), "Interact"), "F");
    EXPECT_EQ(rt->GetPrefs().GetInt(SettingsScreen::HouseAdvertsKey, 0), 1);
    // With house adverts on, the start screen first asks about personalised adverts, then offers the
    // day's reward.
    Do("click MobileServices/ConsentPopup/Box/NotPersonalised");
    // The reward is not what is tested here; it is only moved out of the way of the menu click if
    // it came up.
    if (Active("MobileServices/DailyReward/Panel")) Do("click MobileServices/DailyReward/Panel/Box/Close");
    ASSERT_NO_FATAL_FAILURE(NewGame());
    Do("click OnboardingCanvas/Onboarding/Panel/Skip");
    WalkThrough({{-5.0f, 2.5f}, {-2.0f, 2.5f}});
    Do("keyboard E");
    WaitForTheDisk();
    // A missing toast proves something only after the disk has been waited for and a full second
    // has been run, since a slow save would look the same.
    Run(60);
    EXPECT_FALSE(Active(kToast)) << "E still saves";
    // The file is checked as well as the toast, so a save that was written without a notice would
    // also be caught.
    EXPECT_FALSE(std::filesystem::exists(dataDir / "MMData/Disk/SceneSettings.sceneSettings"));
    Do("keyboard F");
    WaitForTheDisk();
    ASSERT_TRUE(RunUntil([&] { return Active(kToast); }, 60)) << "F does not save";
    EXPECT_EQ(TextOf(kToast), "Game saved");
}

TEST_F(GameFlowScenario, EscClosesTheSettingsOverThePauseMenuThenResumes) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    Do("keyboard Escape");
    ASSERT_TRUE(Active("HUD/PauseMenu/Panel"));
    Do("click HUD/PauseMenu/Panel/Settings");
    ASSERT_TRUE(Active("HUD/Settings/Panel"));
    Do("click HUD/Settings/Panel/Larger");
    // One press of Larger takes the text scale from 1 to 1.25.
    EXPECT_FLOAT_EQ(rt->GetPrefs().GetFloat("TextScale", 1.0f), 1.25f);
    // One press may close only the topmost screen. The settings go first, with the pause menu and
    // the time scale of 0 still in place, and it takes a second press to resume.
    Do("keyboard Escape");
    EXPECT_FALSE(Active("HUD/Settings/Panel"));
    EXPECT_TRUE(Active("HUD/PauseMenu/Panel")) << "the Esc that closed the settings also resumed";
    EXPECT_EQ(rt->GetTime().timeScale, 0.0f);
    Do("keyboard Escape");
    EXPECT_FALSE(Active("HUD/PauseMenu/Panel"));
    EXPECT_EQ(rt->GetTime().timeScale, 1.0f);
}

TEST_F(GameFlowScenario, TheSecurityWingLeadsToTheFacilityExit) {
    ASSERT_NO_FATAL_FAILURE(Boot("SecurityWing"));
    ASSERT_NE(Player(), nullptr);
    // Placed in the south-east room by the test; the rest is the player's.
    Player()->GetComponent<Character>()->RespawnAt({8.0f, -4.5f, 0.0f}, FacingDirections::East);
    Run(2);
    WalkThrough({{10.0f, -5.3f}});
    Do("keyboard E");
    ASSERT_TRUE(RunUntil([&] { return rt->Scenes().ActiveSceneName() == "FacilityExit" && Player(); }, 600));
    Run(3);
    EXPECT_LT(Distance(PlayerAt(), Vec2{-10.0f, 0.0f}), 0.1f);
}

TEST_F(GameFlowScenario, TheSaveRoomsRoofHidesAroundThePlayerAndTheWallMapOpensTheLevelMap) {
    ASSERT_NO_FATAL_FAILURE(Boot("FacilityExit"));
    // The renderer is switched on and off while its object stays, so one lookup serves for the
    // whole test.
    const auto* roof = rt->Find("SaveRoomRoof")->GetComponent<TilemapRenderer>();
    EXPECT_TRUE(roof->Enabled());
    // The room is entered from (-6.5, 0) straight down and left the same way, which keeps both
    // walks on one axis.
    WalkThrough({{-6.5f, 0.0f}, {-6.5f, -4.0f}});
    EXPECT_FALSE(roof->Enabled()) << "the roof hides the player in the room";
    WalkThrough({{-6.5f, 0.0f}});
    EXPECT_TRUE(roof->Enabled());

    WalkThrough({{-2.0f, 0.3f}});
    Do("keyboard E");
    ASSERT_TRUE(Active("MapCanvas/Map/Container"));
    EXPECT_TRUE(Active("MapCanvas/Map/Container/Panel/YouAreHere"));
    Do("keyboard Escape");
    EXPECT_FALSE(Active("MapCanvas/Map/Container"));
    EXPECT_FALSE(Active("HUD/PauseMenu/Panel")) << "the Esc that closed the map also paused";
}

struct EndingCase {
    const char* name;
    // Points walked in order; the last one is where the interact key has to trigger the ending.
    std::vector<Vec2> way;
    const char* event;
    const char* title;
    bool powered;  // the power wing's grid on, as a save made after turning it on leaves it
};

class Ending : public GameFlowScenario, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(Ending, RunsOnceMovesTheCameraAndShowsItsEndScreen) {
    const EndingCase& c = GetParam();
    if (c.powered) {
        SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
        // The file has to be written before the level boots, because the test wants the grid to be
        // on as loaded state and not switched on during play.
        ASSERT_TRUE(SaveLoadManager::Save(MMPowerGridSettings{true}, "PowerWingGrid.powergrid", "Disk/"));
    }
    ASSERT_NO_FATAL_FAILURE(Boot("FacilityExit"));
    EndingEvents events;
    for (const Vec2 point : c.way) ASSERT_NO_FATAL_FAILURE(WalkThrough({point}));
    Do("keyboard E");
    EXPECT_EQ(events.heard, std::vector<std::string>{c.event});
    const auto* rig = rt->Find("Camera")->GetComponent<CameraFollow>();
    // The case's name doubles as the name of the scene object, so "Escape" expects the camera to
    // follow Endings/Escape/View.
    EXPECT_EQ(rig->follow.Get(), &rt->Find((std::string("Endings/") + c.name + "/View").c_str())->GetTransform());
    EXPECT_FALSE(Active("HUD/EndScreen/Panel")) << "the end screen waits for the sequence";
    const Vec2 at = PlayerAt();
    // The stick is held to the right for half a second and stays there, so a player who could
    // still move would be well past 0.01 units away.
    rt->Input().SetAxis("Horizontal", 1.0f);
    Run(30);
    EXPECT_LT(Distance(PlayerAt(), at), 0.01f) << "the player moves during the end sequence";
    Do("keyboard E");  // again, in the zone
    ASSERT_TRUE(RunUntil([&] { return Active("HUD/EndScreen/Panel"); }, 200));
    EXPECT_EQ(TextOf("HUD/EndScreen/Panel/Title"), c.title);
    // More frames run after the end screen is up, so a second event that arrives late is still
    // caught by the comparison.
    Run(200);
    EXPECT_EQ(events.heard, std::vector<std::string>{c.event}) << "an ending counted twice";
    Do("click HUD/EndScreen/Panel/Menu");
    ASSERT_TRUE(RunUntil([&] { return rt->Scenes().ActiveSceneName() == "StartScreen"; }, 600));
}

// The generator puts the case's name into the test's name, so a new case needs a unique one made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    FacilityExit, Ending,
    ::testing::Values(EndingCase{"Escape", {{-6.5f, 0.0f}, {-6.5f, 5.2f}}, "Escape_Game", "You escaped", true},
                      EndingCase{"Lift", {{6.0f, 0.0f}, {6.0f, -5.2f}}, "End_Game", "Trapped", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The shipped scripts that take the shots of the endings and the settings still get there.
struct ShotScript {
    const char* file;
    const char* scene;
    long frames;
    const char* shown;  // a UI object shown by the last frame
};

class ShotScripts : public GameFlowScenario, public ::testing::WithParamInterface<ShotScript> {};

TEST_P(ShotScripts, ReachWhatTheyShow) {
    const ShotScript& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Boot(c.scene));
    std::string error;
    auto script = app::LoadInputScript(c.file, error);
    ASSERT_TRUE(script) << error;
    // The whole script goes in as one player, unlike in Do, and keeps its own frame numbers.
    players.push_back(std::make_unique<app::ScriptPlayer>(std::move(*script)));
    // Boot has already run three frames. Starting again from 0 makes the script's frame 1 the next
    // one to run; otherwise its earliest lines would be missed.
    frame = 0;
    bool seen = false;
    while (frame < c.frames) {
        Run(1);
        // Remembered from any frame, because something short-lived such as the toast may be gone
        // again by the last one.
        seen = seen || Active(c.shown);
    }
    EXPECT_TRUE(seen) << c.file << " never showed " << c.shown;
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ShotScripts,
    ::testing::Values(ShotScript{"content/scripts/escape.txt", "FacilityExit", 339, kToast},
                      ShotScript{"content/scripts/trapped.txt", "FacilityExit", 559, "HUD/EndScreen/Panel"},
                      ShotScript{"content/scripts/settings.txt", "StartScreen", 99, "SettingsCanvas/Settings/Panel"}));

}  // namespace
}  // namespace kep
