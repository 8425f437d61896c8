#include "game/flow/PauseMenuController.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/Health.hpp"
#include "framework/character/InputManager.hpp"
#include "framework/managers/LevelManager.hpp"
#include "game/core/KepGameManager.hpp"
#include "game/flow/GameMap.hpp"
#include "game/flow/KepReviveLevel.hpp"
#include "game/flow/SettingsScreen.hpp"
#include "inventory/InventoryInputManager.hpp"

namespace kep {

void PauseMenuController::Reflect(TypeBuilder<PauseMenuController>& t) {
    t.Field("Panel", &PauseMenuController::Panel);
    t.Operation("Pause", &PauseMenuController::Pause);
    t.Operation("Resume", &PauseMenuController::Resume);
    t.Operation("TogglePause", &PauseMenuController::TogglePause);
    t.Operation("QuitToStartScreen", &PauseMenuController::QuitToStartScreen);
}

void PauseMenuController::Update() {
    if (!GetRuntime().Input().GetButtonDown("Pause")) return;
    // Esc first closes the inventory screen; only a press nothing else took pauses.
    for (const InventoryInputManager* screen : GetRuntime().FindObjectsOfType<InventoryInputManager>())
        if (screen->HoldsPauseButton()) return;
    // The settings screen and the level map over the menu take Esc to close themselves.
    for (const SettingsScreen* settings : GetRuntime().FindObjectsOfType<SettingsScreen>())
        if (settings->HoldsPauseButton()) return;
    for (const GameMapUIDisplay* map : GetRuntime().FindObjectsOfType<GameMapUIDisplay>())
        if (map->HoldsPauseButton()) return;
    TogglePause();
}

bool PauseMenuController::PlayerDead() const {
    KepGameManager* gm = KepGameManager::Instance();
    Character* player = gm ? gm->PlayerCharacter() : nullptr;
    Health* health = player ? player->GetHealth() : nullptr;
    return health && health->IsDead();
}

void PauseMenuController::Pause() {
    if (_paused || PlayerDead()) return;
    if (LevelManager* level = LevelManager::Current(); level && level->IsLeaving()) return;
    _paused = true;
    if (GameManager* gm = GameManager::Instance()) {
        gm->Pause();
    } else {
        Time& time = GetRuntime().GetTime();
        _timeScaleBefore = time.timeScale;
        time.timeScale = 0.0f;
    }
    // Time stands still, but button presses would still reach zones and abilities (a door opened,
    // a locker entered behind the menu): the player's input is off until resumed.
    if (InputManager* input = PlayerInput()) {
        _playerInput = input;
        _inputWasActive = input->InputDetectionActive;
        input->SetInputDetectionActive(false);
    }
    if (SceneObject* panel = Panel.Get()) panel->SetActive(true);
}

InputManager* PauseMenuController::PlayerInput() const {
    KepGameManager* gm = KepGameManager::Instance();
    Character* player = gm ? gm->PlayerCharacter() : nullptr;
    return player ? player->GetObject().GetComponentInChildren<InputManager>(true) : nullptr;
}

void PauseMenuController::Resume() {
    if (!_paused) return;
    _paused = false;
    if (SceneObject* panel = Panel.Get()) panel->SetActive(false);
    if (InputManager* input = _playerInput.Get()) input->SetInputDetectionActive(_inputWasActive);
    _playerInput.Reset();
    if (GameManager* gm = GameManager::Instance())
        gm->UnPause();
    else
        GetRuntime().GetTime().timeScale = _timeScaleBefore;
}

void PauseMenuController::TogglePause() {
    if (_paused)
        Resume();
    else
        Pause();
}

void PauseMenuController::QuitToStartScreen() {
    Resume();
    KepReviveLevel::GoToLevel(GetRuntime(), "StartScreen");
}

void PauseMenuController::OnDisable() {
    // A menu that goes away (scene change) must not leave the game stopped.
    Resume();
}

}  // namespace kep
