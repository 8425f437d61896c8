/*
 * Runs the mainframe terminal from two sides: game events change its state, and button presses
 * open its display. The zone holds the server count and the backup permission, while
 * MainframeUIController is told when the last server is fixed and when its backup button may be
 * used. Events are heard only while the zone is enabled.
 */
#include "game/facility/MainframeActivatedZone.hpp"

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "game/facility/FacilityUser.hpp"
#include "game/facility/MainframeUIController.hpp"
#include "inventory/Inventory.hpp"

namespace kep {

void MainframeActivatedZone::Reflect(TypeBuilder<MainframeActivatedZone>& t) {
    t.Base<ButtonActivatedZone>();
    t.Field("brokenServers", &MainframeActivatedZone::brokenServers);
    t.Field("allowDataBackup", &MainframeActivatedZone::allowDataBackup);
    t.Field("RequiresBackupDevice", &MainframeActivatedZone::RequiresBackupDevice);
    t.Field("BackupDeviceID", &MainframeActivatedZone::BackupDeviceID);
    t.Field("OnMainframeTurnedOn", &MainframeActivatedZone::OnMainframeTurnedOn);
    t.Field("mainframeUI", &MainframeActivatedZone::mainframeUI);
    t.Operation("ServerFixed", &MainframeActivatedZone::ServerFixed);
    t.Operation("TurnOnMainframe", &MainframeActivatedZone::TurnOnMainframe);
}

void MainframeActivatedZone::Initialization() {
    ButtonActivatedZone::Initialization();
    // A display already set is kept, and the search runs only when there is none.
    if (!mainframeUI) mainframeUI = GetRuntime().FindObjectOfType<MainframeUIController>(true);
    if (!mainframeUI) Log::Error("Main Frame UI Object not found in scene");
}

void MainframeActivatedZone::OnEnable() {
    ButtonActivatedZone::OnEnable();
    GameEventManager::AddListener(this);
}

void MainframeActivatedZone::OnDisable() {
    // Undoes OnEnable in reverse order: the listener goes first, then the base zone.
    GameEventManager::RemoveListener(this);
    ButtonActivatedZone::OnDisable();
}

void MainframeActivatedZone::OnGameEvent(const GameEvent& gameEvent) {
    if (gameEvent.EventName == "ServerFixed")
        ServerFixed();
    else if (gameEvent.EventName == "PowerOnline")
        TurnOnMainframe();
}

void MainframeActivatedZone::ServerFixed() {
    --brokenServers;
    // Starting from 3, the first two calls return here with 2 and 1 left, and the third goes on to
    // allow the backup.
    if (brokenServers > 0) return;
    allowDataBackup = true;
    if (MainframeUIController* ui = mainframeUI.Get()) ui->ServersFixed();
}

void MainframeActivatedZone::TurnOnMainframe() {
    // Comes before the hook, so that wired actions find the zone already activable.
    MakeActivable();
    OnMainframeTurnedOn.Invoke();
}

void MainframeActivatedZone::TriggerButtonAction() {
    if (!CheckNumberOfUses()) {
        PromptError();
        return;
    }
    Character* user = _currentCharacter.Get();
    if (!user) return;
    MainframeUIController* ui = mainframeUI.Get();
    if (!ui) return;  // reported at start
    // Opened before the backup checks, so a character without the device still sees the terminal
    // and then gets the error prompt.
    ui->OpenMainFrameDisplay();
    if (!allowDataBackup || !RequiresBackupDevice) return;
    Inventory* inventory = MainInventoryOf(*user);
    // A missing inventory counts as one without the device. The list is replaced on both paths, so
    // slots found by an earlier press cannot pass the test below.
    _keyList = inventory ? inventory->InventoryContains(BackupDeviceID) : std::vector<int>{};
    if (_keyList.empty()) {
        PromptError();
        return;
    }
    ui->AllowDataBackup();
}

}  // namespace kep
