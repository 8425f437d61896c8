/*
 * Freezes the level's enemies at Start unless a loaded record says the pause was already released.
 * _frozen tracks whether this object holds a freeze: Pause() and UnPause() touch the enemies only
 * when it changes, and OnDisable() gives back a freeze still held. The saved flag is kept apart
 * from it, set by UnPause() and written on the save event.
 */
#include "game/flow/PauseAtInitialGame.hpp"

#include <optional>

#include "engine/TypeRegistry.hpp"
#include "game/core/FreezeReasons.hpp"
#include "game/core/KepLevelManager.hpp"

namespace kep {

void PauseAtInitialGame::Reflect(TypeBuilder<PauseAtInitialGame>& t) {
    t.Field("freezeEnemies", &PauseAtInitialGame::freezeEnemies);
    t.Field("OnPaused", &PauseAtInitialGame::OnPaused);
    t.Base<SaverBase>();
    t.Operation("Pause", &PauseAtInitialGame::Pause).Raises({"OnPaused"});
    t.Operation("UnPause", &PauseAtInitialGame::UnPause);
}

void PauseAtInitialGame::Start() {
    LoadFlag();
    if (initialized)
        UnPause();
    else
        Pause();
}

void PauseAtInitialGame::LoadFlag() {
    // With no record the flag keeps its present value, so a fresh object stays at false and Start
    // pauses.
    if (std::optional<MMSaveLoadInitialPauseSettings> record = LoadWithFallback()) initialized = record->pauseAtStart;
}

void PauseAtInitialGame::Pause() {
    // A level manager that is not the game's has no enemy list: nothing to freeze.
    if (KepLevelManager* level = KepLevelManager::Current(); level && freezeEnemies && !_frozen) {
        level->FreezeEnemies(FreezeReasons::FirstPlayPause);
        _frozen = true;
    }
    // Runs even when no enemy was frozen, so the introduction does not depend on freezeEnemies or
    // a level manager.
    OnPaused.Invoke();
}

void PauseAtInitialGame::UnPause() {
    if (KepLevelManager* level = KepLevelManager::Current(); level && freezeEnemies && _frozen) {
        level->UnFreezeEnemies(FreezeReasons::FirstPlayPause);
        _frozen = false;
    }
    // Set outside the condition: the release counts even when there was nothing to unfreeze.
    initialized = true;
}

void PauseAtInitialGame::OnDisable() {
    // A pause that goes away with its object must not leave the enemies standing.
    if (_frozen)
        if (KepLevelManager* level = KepLevelManager::Current()) level->UnFreezeEnemies(FreezeReasons::FirstPlayPause);
    _frozen = false;
    KepSaver::OnDisable();
}

void PauseAtInitialGame::OnGameEvent(const GameEvent& gameEvent) {
    const std::string& name = gameEvent.EventName;
    if (name == "Save")
        SaveToMemory(MMSaveLoadInitialPauseSettings{initialized});
    else if (name == "Load")
        LoadFlag();
    else if (name == "DeleteFromMemory")
        DeleteSave();
    else if (name == "Reset")
        SetToDefault();
}

}  // namespace kep
