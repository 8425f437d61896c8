// The mainframe (servers, display, backup, its record) and the power grid (switch, receivers,
// its record), and the freezes the display shares with dialogues and the first-play pause.
#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "game/core/FreezeReasons.hpp"
#include "game/core/KepLevelManager.hpp"
#include "game/facility/FacilityMainframeSaveLoadSettings.hpp"
#include "game/facility/MainframeActivatedZone.hpp"
#include "game/facility/MainframeUIController.hpp"
#include "game/facility/PowerGridActivationZone.hpp"
#include "game/facility/PowerGridManager.hpp"
#include "ui/Button.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Slider.hpp"
#include "ui/Text.hpp"

#include "FacilityFixture.hpp"

namespace kep {
namespace {

// Follows the mainframe from power and server events to its display and backup, and the power grid
// from its two conditions to a powered receiver, with save, reset and load for each. Game events
// raised by the tests change the state of the zones, direct calls to TriggerButtonAction take the
// place of the player's press, and Tick lets the typed text and the backup advance. The Mainframe
// fixture starts with a zone that cannot be used and a player already inside it. DisplayFreeze
// adds a level manager and a guard to that set-up, while PowerGrid has one of its own.
class Mainframe : public test::FacilityFixture {
  protected:
    void SetUp() override {
        SceneObject& o = rt.CreateObject("Display");
        ui = &o.AddComponent<MainframeUIController>();
        ui->displayCanvas = &o.AddComponent<CanvasGroup>();
        ui->ExitButton = &rt.CreateObject("Exit", &o).AddComponent<Button>();
        ui->BackupButton = &rt.CreateObject("Backup", &o).AddComponent<Button>();
        // Starts off, so finding it on later proves that the zone enabled it.
        ui->BackupButton->interactable = false;
        ui->detailsText = &rt.CreateObject("Details", &o).AddComponent<Text>();
        ui->progressText = &rt.CreateObject("Progress", &o).AddComponent<Text>();
        ui->progressBarSlider = &rt.CreateObject("Bar", &o).AddComponent<Slider>();
        ui->serverErrorVisual = &rt.CreateObject("Error", &o);
        // The display puts a newline before each entry, so these two end up as an empty first line
        // followed by BOOT and SERVERS DOWN.
        ui->rebootTextContent = {"BOOT", "SERVERS DOWN"};
        ui->serverFixTextContent = {"ALL SERVERS ONLINE"};
        ui->textDrawDelay = 0.1f;
        ui->OnServersFixed.Add([this] { ++serversFixed; });
        zone = &MakeZone<MainframeActivatedZone>("Mainframe");
        zone->BackupDeviceID = "Drive";
        // Unusable until PowerOnline is heard. Tests that are not about power set this to true
        // themselves.
        zone->Activable = false;
        Tick();
        zone->TriggerEnter(player);
    }
    MainframeUIController* ui = nullptr;
    MainframeActivatedZone* zone = nullptr;
    int serversFixed = 0;
};

// The zone starts with three broken servers, so two fixes change nothing and the third allows the
// backup. A fourth event calls OnServersFixed again, so its listeners must cope with repeats.
TEST_F(Mainframe, PowerMakesItUsableAndTheLastFixedServerAllowsTheBackupEachTimeAfter) {
    zone->TriggerButtonAction();
    EXPECT_FALSE(ui->DisplayOpen()) << "unpowered";
    GameEvent::Trigger("PowerOnline");
    for (int i = 0; i < 2; ++i) GameEvent::Trigger("ServerFixed");
    EXPECT_FALSE(zone->allowDataBackup);
    EXPECT_EQ(serversFixed, 0);
    GameEvent::Trigger("ServerFixed");
    EXPECT_TRUE(zone->allowDataBackup);
    EXPECT_TRUE(ui->AllServersOnline);
    GameEvent::Trigger("ServerFixed");
    EXPECT_EQ(serversFixed, 2) << "a fourth runs the hook again";
}

TEST_F(Mainframe, OpeningAgainRestartsTheTextInsteadOfTypingItTwice) {
    zone->Activable = true;
    zone->TriggerButtonAction();
    // Three ticks are too few to finish the text, so the second press lands while it is being
    // typed. If the first run went on beside the new one, lines would appear twice.
    Tick(3);
    zone->TriggerButtonAction();
    Tick(30);
    EXPECT_EQ(ui->detailsText->text, "\nBOOT\nSERVERS DOWN");
    EXPECT_TRUE(ui->serverErrorVisual->ActiveSelf());
    ui->HideMainFrameDisplay();
    EXPECT_FALSE(ui->serverErrorVisual->ActiveSelf());
    EXPECT_FALSE(ui->DisplayOpen());
}

TEST_F(Mainframe, TheBackupNeedsTheDeviceRunsToCompletionAndACutOffBackupGivesTheButtonsBack) {
    zone->Activable = true;
    // The state is set directly instead of through three ServerFixed events.
    zone->brokenServers = 0;
    zone->allowDataBackup = true;
    zone->TriggerButtonAction();
    EXPECT_TRUE(ui->DisplayOpen());
    EXPECT_EQ(Refusals(*zone), 1) << "no device: refused, display open";
    EXPECT_FALSE(ui->BackupButton->interactable);
    Give("Drive", 1);
    zone->TriggerButtonAction();
    EXPECT_TRUE(ui->BackupButton->interactable);
    EXPECT_EQ(main.QuantityOf("Drive"), 1) << "only looked for";

    ui->StartDataBackup();
    Tick();
    EXPECT_FALSE(ui->ExitButton->interactable);
    EXPECT_FALSE(ui->BackupButton->interactable);
    zone->TriggerButtonAction();  // operated again meanwhile: the backup goes on, buttons stay off
    EXPECT_TRUE(ui->BackingUp());
    EXPECT_FALSE(ui->BackupButton->interactable);
    // Enough to get the backup under way, not to finish it. Hiding the display then cuts it off:
    // no BackupComplete is raised and both buttons come back, so another attempt can start.
    Tick(60);
    ui->HideMainFrameDisplay();
    EXPECT_FALSE(ui->BackingUp());
    EXPECT_TRUE(ui->ExitButton->interactable);
    EXPECT_TRUE(ui->BackupButton->interactable);
    EXPECT_EQ(heard.Count("BackupComplete"), 0);

    zone->TriggerButtonAction();
    ui->StartDataBackup();
    // That is 1375 ticks. At 50 ticks a second, a step of a second and a frame takes 51, so 20
    // steps need 1020 and the rest is margin.
    Tick(25 * 55);  // 20 steps at most, a second and a frame each
    EXPECT_FALSE(ui->BackingUp());
    // The progress number may pass 100 on its last step, so it is compared with at least, while
    // the slider must stand at exactly 100.
    EXPECT_GE(ui->BackupProgress(), 100);
    EXPECT_EQ(ui->progressText->text, "Complete");
    EXPECT_EQ(ui->progressBarSlider->Value(), 100.0f);
    EXPECT_EQ(heard.Count("BackupComplete"), 1);
    EXPECT_TRUE(ui->ExitButton->interactable);
}

// The zone enables the backup button as part of finding the device. With that rule off the button
// keeps its initial state, even though the backup itself is allowed.
TEST_F(Mainframe, WithoutTheDeviceRuleTheZoneNeverEnablesTheBackupAndWithoutADisplayItIsGuarded) {
    zone->Activable = true;
    zone->RequiresBackupDevice = false;
    zone->allowDataBackup = true;
    zone->TriggerButtonAction();
    EXPECT_FALSE(ui->BackupButton->interactable);

    rt.Destroy(ui->GetObject());
    Tick();
    // Capturing starts before the new zone's first tick, because that is when the missing display
    // is reported.
    LogCapture log;
    auto& lonely = MakeZone<MainframeActivatedZone>("Lonely");
    Tick();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Main Frame UI Object not found in scene"));
    lonely.TriggerEnter(player);
    lonely.TriggerButtonAction();
    // Unlike the lonely zone, this one had a display and lost it. No expectation follows: the test
    // passes by getting through the call.
    zone->TriggerButtonAction();  // its display is gone
}

TEST_F(Mainframe, TheRecordKeepsTheProgressAndAZeroCountOpensOnTheFixText) {
    auto& saver = zone->GetObject().AddComponent<FacilityMainframeSaveLoadSettings>();
    saver.FileName = "Mainframe";
    Tick();
    zone->brokenServers = 0;
    zone->allowDataBackup = true;
    GameEvent::Trigger("Save");
    // Reset puts back three broken servers and no backup, so the values seen after Load can only
    // come from the record.
    GameEvent::Trigger("Reset");
    EXPECT_EQ(zone->brokenServers, 3);
    EXPECT_FALSE(zone->allowDataBackup);
    GameEvent::Trigger("Load");
    EXPECT_EQ(zone->brokenServers, 0);
    EXPECT_TRUE(zone->allowDataBackup);
    EXPECT_TRUE(ui->AllServersOnline);
    zone->Activable = true;
    // The loaded zero count makes the display type serverFixTextContent instead of
    // rebootTextContent.
    zone->TriggerButtonAction();
    Tick(10);
    EXPECT_EQ(ui->detailsText->text, "\nALL SERVERS ONLINE");

    LogCapture log;
    auto& stray = rt.CreateObject("Stray").AddComponent<FacilityMainframeSaveLoadSettings>();
    Tick();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No Facility Mainframe Zone Component found on this gameobject"));
    // There is no mainframe zone on this object to write to, so the call has to return without
    // using one.
    stray.Load();
}

// Nothing here wires the switch, the lamp and the manager together. The tests follow them through
// the TurnPowerGridON event and the two counters, with the switch unusable at first and the player
// already standing in it.
class PowerGrid : public test::FacilityFixture {
  protected:
    void SetUp() override {
        grid = &MakeZone<PowerGridActivationZone>("Switch");
        grid->Activable = false;
        grid->OnGridInteractable.Add([this] { ++interactable; });
        SceneObject& lamp = rt.CreateObject("Lamp");
        lamp.AddComponent<GridPowerReceiver>().OnPowerGridEnabled.Add([this] { ++powered; });
        manager = &rt.CreateObject("PowerGrid").AddComponent<PowerGridManager>();
        manager->FileName = "PowerGrid";
        Tick();
        grid->TriggerEnter(player);
    }
    PowerGridActivationZone* grid = nullptr;
    PowerGridManager* manager = nullptr;
    int interactable = 0, powered = 0;
};

// Fuel alone does not call OnGridInteractable; the fuses arriving after it do. Once both are in, a
// repeated event calls it again, so its listeners must bear that. The press then raises
// TurnPowerGridON once.
TEST_F(PowerGrid, BothConditionsInEitherOrderMakeTheSwitchUsableAndItPowersTheGridOnce) {
    grid->TriggerButtonAction();
    EXPECT_EQ(Refusals(*grid), 1);
    GameEvent::Trigger("FuelFilled");
    EXPECT_EQ(interactable, 0);
    GameEvent::Trigger("FusesCollected");
    EXPECT_EQ(interactable, 1);
    GameEvent::Trigger("FusesCollected");
    EXPECT_EQ(interactable, 2) << "a repeat after both runs it again";
    grid->TriggerButtonAction();
    EXPECT_EQ(heard.Count("TurnPowerGridON"), 1);
    EXPECT_EQ(powered, 1);
    EXPECT_TRUE(manager->poweredON);
    EXPECT_FALSE(grid->Activable) << "used once";
}

TEST_F(PowerGrid, ALoadedGridOnPowersReceiversAgainAndResetTurnsOnlyTheSavedStateOff) {
    manager->poweredON = true;
    GameEvent::Trigger("Save");
    // Changed after the save so that Load has something to restore.
    manager->poweredON = false;
    // The record is emptied so that the count covers only what Load raises. Loading a grid that
    // was on raises the event again, and with it the lamp gets its power.
    heard.names.clear();
    GameEvent::Trigger("Load");
    EXPECT_EQ(heard.Count("TurnPowerGridON"), 1);
    EXPECT_TRUE(manager->poweredON);
    EXPECT_EQ(powered, 1);
    GameEvent::Trigger("Reset");
    EXPECT_FALSE(manager->poweredON);
    EXPECT_EQ(powered, 1) << "nothing switches receivers off";
    // Now the stored state is off, and loading it must raise no power event.
    GameEvent::Trigger("Save");
    heard.names.clear();
    GameEvent::Trigger("Load");
    EXPECT_EQ(heard.Count("TurnPowerGridON"), 0);
}

class DisplayFreeze : public Mainframe {
  protected:
    void SetUp() override {
        // Has to come first: ui and zone are null until the base set-up has run.
        Mainframe::SetUp();
        level = &rt.CreateObject("LevelManager").AddComponent<KepLevelManager>();
        SceneObject& e = rt.CreateObject("Guard");
        enemy = &e.AddComponent<Character>();
        level->EnemyCharacters.emplace_back(enemy);
        ui->freezeCharacters = true;
        zone->Activable = true;
        Tick();
    }
    [[nodiscard]] bool Frozen(const Character& c) const {
        return c.ConditionState.CurrentState() == ConditionStates::Frozen;
    }
    KepLevelManager* level = nullptr;
    Character* enemy = nullptr;
};

// The guard is held for two reasons, the player only by the display. Opening twice must not need
// closing twice, so one close frees the player, and the guard then waits only for the dialogue's
// release.
TEST_F(DisplayFreeze, ClosingTheDisplayReleasesOnlyItsOwnFreeze) {
    level->FreezeEnemies(FreezeReasons::Dialogue);  // a dialogue runs
    zone->TriggerButtonAction();
    zone->TriggerButtonAction();  // opened twice, frozen once
    EXPECT_TRUE(Frozen(*enemy));
    EXPECT_TRUE(Frozen(*player.GetComponent<Character>()));
    ui->HideMainFrameDisplay();
    EXPECT_TRUE(Frozen(*enemy)) << "the dialogue still holds it";
    EXPECT_FALSE(Frozen(*player.GetComponent<Character>()));
    level->UnFreezeEnemies(FreezeReasons::Dialogue);
    EXPECT_FALSE(Frozen(*enemy));
}

}  // namespace
}  // namespace kep
