// The shipped PowerWing level, played from scripts in content/scripts/ through the same script
// reader and player as `kep play --headless` (input reaches the game only through the input
// source): the whole wing solved in order, a wrong code on the way; the power and the mainframe's
// progress kept over save, quit and continue; a dialogue holding the guard without letting go of
// the first-play pause; and the way in from SecurityWing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/SceneObject.hpp"
#include "framework/GameEvent.hpp"
#include "framework/character/Character.hpp"
#include "game/core/FreezeReasons.hpp"
#include "game/core/KepLevelManager.hpp"
#include "game/facility/FuseboxOperatedZone.hpp"
#include "game/facility/MainframeActivatedZone.hpp"
#include "game/facility/MainframeUIController.hpp"
#include "game/facility/PasswordActivatedZone.hpp"
#include "game/facility/PasswordKeyHandler.hpp"
#include "game/facility/PowerGridManager.hpp"
#include "game/facility/TimeConsumingActivation.hpp"
#include "inventory/Inventory.hpp"
#include "ui/Text.hpp"

#include "InputScript.hpp"
#include "ScriptPlayer.hpp"
#include "ShippedGameFixture.hpp"

namespace kep {
namespace {

constexpr float kStep = 1.0f / 60.0f;  // the headless runner's step, which the scripts are timed for

// Records, in order, the name of each event raised while the object lives. Registration is tied to
// its lifetime, so where a test declares it decides which events are counted.
class Heard : public GameEventListener {
  public:
    Heard() { GameEventManager::AddListener(this); }
    ~Heard() override { GameEventManager::RemoveListener(this); }
    // The listener list is given this object's own address. A copy would never have been added,
    // yet its destructor would still ask for a removal.
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
    void OnGameEvent(const GameEvent& e) override { names.push_back(e.EventName); }
    [[nodiscard]] int Count(const char* name) const {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    std::vector<std::string> names;
};

class PowerWingScenario : public ShippedGameFixture {
  protected:
    PowerWingScenario() : ShippedGameFixture("kep-powerwing") {}

    // Loads the level directly, without passing through the start screen or SecurityWing.
    void Enter() { ASSERT_TRUE(rt->Scenes().LoadSceneNow("PowerWing")); }

    // Runs the script to its end, or until `each` (called after every frame) returns true.
    template <class F>
    void Play(const char* file, F&& each) {
        // The ASSERT macros return only from the function they stand in, so this helper returns
        // void and the tests wrap their calls in ASSERT_NO_FATAL_FAILURE to stop as well.
        std::string error;
        auto script = app::LoadInputScript(file, error);
        ASSERT_TRUE(script) << error;
        app::ScriptPlayer input(std::move(*script));
        const bool dump = std::getenv("KEP_POWERWING_DUMP") != nullptr;  // for retuning the level
        // Frames count from 1, and the same number goes to the script player and to `each`. The
        // cap is about 333 seconds of game time (20000 / 60), so a script without a quit fails
        // instead of hanging the run.
        for (long f = 1; f <= 20000; ++f) {
            // Input goes in before the tick so that frame f already reacts to it. A failed script
            // line is reported here, before the game moves past the state it complained about.
            input.BeforeFrame(f, *rt);
            ASSERT_TRUE(input.Failure().empty()) << input.Failure();
            rt->Tick(kStep);
            // Prints the player's position every tenth frame, six times per game second, when the
            // variable is set to anything at all.
            if (dump && f % 10 == 0)
                if (SceneObject* p = rt->FindWithTag("Player")) {
                    const Vec3 at = p->GetTransform().Position();
                    std::printf("%5ld player %6.2f %5.2f\n", f, at.x, at.y);
                }
            // Runs after the tick, so checks for frame f see the result of that frame's input.
            // `each` is asked first, which lets it look at the quitting frame too.
            if (each(f) || input.QuitAfter(f)) return;
        }
        FAIL() << file << " never quits";
    }

    // Null both when Find gives no object, which includes an inactive one, and when the object
    // lacks the component.
    template <class T>
    [[nodiscard]] T* Get(const char* path) const {
        SceneObject* object = rt->Find(path);
        return object ? object->GetComponent<T>() : nullptr;
    }
    // Find sees active objects only.
    [[nodiscard]] bool Active(const char* path) const { return rt->Find(path) != nullptr; }
    // Tells that the character is frozen, not for which reason; IsFrozenBy answers that. A null
    // character counts as not frozen.
    [[nodiscard]] static bool Frozen(const Character* c) {
        return c && c->ConditionState.CurrentState() == ConditionStates::Frozen;
    }
    [[nodiscard]] Character* Guard() const { return Get<Character>("Guard"); }
    [[nodiscard]] Character* Me() const {
        SceneObject* p = rt->FindWithTag("Player");
        return p ? p->GetComponent<Character>() : nullptr;
    }
    // -1 means there is no such inventory, so a missing bag cannot pass for an empty one where a
    // test expects 0.
    [[nodiscard]] int Held(const char* id) const {
        Inventory* bag = Inventory::Find(*rt, "MainInventory", "Player1");
        return bag ? bag->QuantityOf(id) : -1;
    }
};

TEST_F(PowerWingScenario, TheWholeWingSolvedInOrder) {
    Enter();
    Heard heard;
    // The range starts inside out, so the guard's first position sets both ends.
    float guardMinX = 1e9f, guardMaxX = -1e9f;
    int doorOpenings = 0;
    bool doorWasOpen = false;
    ASSERT_NO_FATAL_FAILURE(Play("content/scripts/powerwing.txt", [&](long f) {
        const Vec3 g = Guard()->GetTransform().Position();
        guardMinX = std::min(guardMinX, g.x);
        guardMaxX = std::max(guardMaxX, g.x);
        const bool open = Get<TimeConsumingActivation>("Annex/TimedDoor")->activationComplete;
        // Counts changes from closed to open, so a door that stays open for many frames adds one.
        if (open && !doorWasOpen) ++doorOpenings;
        doorWasOpen = open;
        // Each case is a frame of powerwing.txt, 60 to the second: case 480 is 8 seconds in.
        // Retiming the script means moving these cases with it. Event counts are running totals
        // since the start of the test.
        switch (f) {
            case 95:  // the briefing's first line: the guard stands still, the player need not
                EXPECT_TRUE(Active("HUD/DialogueBox/Panel"));
                EXPECT_TRUE(Frozen(Guard()));
                EXPECT_FALSE(Frozen(Me()));
                EXPECT_FALSE(Active("HUD/PauseButton")) << "the on-screen controls hide while it talks";
                break;
            case 200:
                EXPECT_EQ(heard.Count("DialogueEnd"), 1);
                EXPECT_FALSE(Frozen(Guard()));
                EXPECT_TRUE(Active("HUD/PauseButton"));
                EXPECT_EQ(Held("WingKey"), 0);
                break;
            case 270:
                EXPECT_EQ(Held("WingKey"), 3);
                EXPECT_TRUE(Active("KeyDoorLeaf")) << "the door waits for its keys";
                break;
            case 290:
                EXPECT_FALSE(Active("KeyDoorLeaf"));
                EXPECT_EQ(Held("WingKey"), 0) << "three keys, taken once";
                break;
            case 360:
                EXPECT_EQ(Get<FuseboxOperatedZone>("FuseBox")->remainingFuses, 0);
                // The box uses up its fuses, unlike the generator below, which leaves the fuel
                // cans in the bag.
                EXPECT_EQ(Held("Fuse"), 0);
                EXPECT_EQ(heard.Count("FusesCollected"), 1);
                break;
            case 440:
                EXPECT_EQ(heard.Count("FuelFilled"), 1);
                EXPECT_EQ(Held("Fuel"), 2) << "the generator only checks the cans";
                EXPECT_TRUE(Active("PowerDoor"));
                break;
            case 480:
                EXPECT_EQ(heard.Count("TurnPowerGridON"), 1);
                EXPECT_TRUE(Get<PowerGridManager>("PowerGrid")->poweredON);
                EXPECT_FALSE(Active("PowerDoor"));
                EXPECT_EQ(heard.Count("PowerOnline"), 1);
                break;
            case 640:
                EXPECT_EQ(heard.Count("DialogueEnd"), 2) << "the engineer's log, ended once";
                EXPECT_FALSE(Active("EngineerLog")) << "played once, switched off";
                break;
            // The wrong code leaves the keypad open, so the script can try again; the vault is
            // open by frame 740, 24 frames later.
            case 716:
                EXPECT_TRUE(Active("HUD/Keypad/Panel"));
                EXPECT_EQ(Get<Text>("HUD/Keypad/Panel/Feedback")->text, "Incorrect password. Try again.");
                EXPECT_FALSE(Get<PasswordActivatedZone>("Vault")->unlocked);
                EXPECT_TRUE(Active("VaultDoor"));
                break;
            case 740:
                EXPECT_TRUE(Get<PasswordActivatedZone>("Vault")->unlocked);
                EXPECT_FALSE(Active("VaultDoor"));
                EXPECT_FALSE(Active("HUD/Keypad/Panel"));
                break;
            case 900:
                EXPECT_EQ(Held("BackupDrive"), 1);
                break;
            case 1000:
                EXPECT_EQ(heard.Count("ServerFixed"), 2) << "the third is still rebooting";
                break;
            case 1120:
                EXPECT_EQ(heard.Count("ServerFixed"), 3);
                EXPECT_TRUE(Get<MainframeActivatedZone>("Mainframe")->allowDataBackup);
                break;
            case 1270:
                EXPECT_TRUE(Get<MainframeUIController>("HUD/MainframeDisplay")->DisplayOpen());
                // The mainframe display holds the player as well as the guard, where the briefing
                // at frame 95 held only the guard.
                EXPECT_TRUE(Frozen(Me()));
                EXPECT_TRUE(Frozen(Guard()));
                break;
            // 1260 frames, or 21 seconds of game time, lie between this check and the one before,
            // leaving the backup time to finish.
            case 2530:
                EXPECT_EQ(heard.Count("BackupComplete"), 1);
                EXPECT_TRUE(Active("DataSecured/Sign"));
                break;
            case 2570:
                EXPECT_FALSE(Get<MainframeUIController>("HUD/MainframeDisplay")->DisplayOpen());
                EXPECT_FALSE(Frozen(Me()));
                EXPECT_FALSE(Frozen(Guard()));
                break;
            default:
                break;
        }
        return false;
    }));
    // The guard went through the timed door on its patrol, which opened for it without any input.
    EXPECT_LT(guardMinX, -8.5f);
    // Both limits matter: a guard that stayed on one side of the door would fail one of them.
    EXPECT_GT(guardMaxX, -6.5f);
    EXPECT_GE(doorOpenings, 1);
}

TEST_F(PowerWingScenario, ThePowerAndTheMainframesProgressSurviveSaveQuitAndContinue) {
    Enter();
    ASSERT_NO_FATAL_FAILURE(Play("content/scripts/powerwing-save.txt", [](long) { return false; }));
    // Checked before quitting, so a failure after the restart points at saving or loading and not
    // at the first run.
    ASSERT_EQ(Get<MainframeActivatedZone>("Mainframe")->brokenServers, 0);
    QuitAndRestart();
    // Created after the restart, so the count of TurnPowerGridON below leaves out the one from the
    // first run.
    Heard heard;
    // Stops the script as soon as the level is loaded and has a player. Play also returns when the
    // script quits, so the scene is asserted again afterwards.
    ASSERT_NO_FATAL_FAILURE(Play("content/scripts/powerwing-continue.txt", [&](long) {
        return rt->Scenes().ActiveSceneName() == "PowerWing" && rt->FindWithTag("Player") != nullptr &&
               heard.Count("Load") > 0;
    }));
    ASSERT_EQ(rt->Scenes().ActiveSceneName(), "PowerWing");
    Run(5);
    EXPECT_EQ(heard.Count("TurnPowerGridON"), 1) << "announced again by the load";
    EXPECT_TRUE(Get<PowerGridManager>("PowerGrid")->poweredON);
    EXPECT_FALSE(Active("PowerDoor"));
    auto* mainframe = Get<MainframeActivatedZone>("Mainframe");
    EXPECT_EQ(mainframe->brokenServers, 0);
    EXPECT_TRUE(mainframe->allowDataBackup);
    EXPECT_TRUE(mainframe->Activable) << "powered again";
    EXPECT_TRUE(Get<MainframeUIController>("HUD/MainframeDisplay")->AllServersOnline);
    EXPECT_FALSE(Active("KeyDoorLeaf"));
    EXPECT_FALSE(Active("VaultDoor"));
    EXPECT_EQ(Held("WingKey"), 0);
}

TEST_F(PowerWingScenario, ADialogueFreezesAndReleasesTheGuardWithoutReleasingTheFirstPlayPause) {
    Enter();
    Run(1);
    Character* guard = Guard();
    ASSERT_NE(guard, nullptr);
    bool sawDialogue = false;
    ASSERT_NO_FATAL_FAILURE(Play("content/scripts/powerwing.txt", [&](long f) {
        // Frame 2 comes well before the briefing, so the guard is already held when the dialogue
        // adds its own reason.
        if (f == 2) {
            // Stands in for the first-play pause, which holds the enemies for its own reason.
            KepLevelManager::Current()->FreezeEnemies(FreezeReasons::FirstPlayPause);
        }
        if (f == 95) {
            sawDialogue = Active("HUD/DialogueBox/Panel");
            EXPECT_TRUE(guard->IsFrozenBy(FreezeReasons::Dialogue));
        }
        if (f == 200) {
            EXPECT_FALSE(guard->IsFrozenBy(FreezeReasons::Dialogue));
            // Reasons add up: two hold the guard at frame 95, one is left here, and the guard is
            // free only once that one is released too.
            EXPECT_TRUE(Frozen(guard)) << "the dialogue's end leaves the first-play pause alone";
            KepLevelManager::Current()->UnFreezeEnemies(FreezeReasons::FirstPlayPause);
            EXPECT_FALSE(Frozen(guard));
            // The rest of the script has no bearing on this test.
            return true;
        }
        return false;
    }));
    // Without a dialogue on screen, the freeze and release checks would not be about one.
    EXPECT_TRUE(sawDialogue);
}

TEST_F(PowerWingScenario, TheWingIsEnteredFromSecurityWingsEastEndAndLeadsBack) {
    ASSERT_TRUE(rt->Scenes().LoadSceneNow("SecurityWing"));
    // Both start at zero, so if no player is found at the sampled frame the position checks below
    // fail: 0 is far from -13.5 and from 9.5.
    Vec3 arrived{}, back{};
    ASSERT_NO_FATAL_FAILURE(Play("content/scripts/powerwing-way.txt", [&](long f) {
        SceneObject* p = rt->FindWithTag("Player");
        if (f == 480) {
            EXPECT_EQ(rt->Scenes().ActiveSceneName(), "PowerWing");
            if (p) arrived = p->GetTransform().Position();
        }
        if (f == 700) {
            EXPECT_EQ(rt->Scenes().ActiveSceneName(), "SecurityWing");
            if (p) back = p->GetTransform().Position();
        }
        return false;
    }));
    // The tolerance is a hundredth of a unit, so the player must still be standing at the entry
    // point when frame 480 is sampled.
    EXPECT_NEAR(arrived.x, -13.5f, 0.01f) << "at the wing's point of entry";
    EXPECT_NEAR(back.x, 9.5f, 0.01f) << "at the security wing's east end";
}

}  // namespace
}  // namespace kep
