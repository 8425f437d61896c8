/*
 * Records the active scene and the current checkpoint's order number when saving, and keeps the
 * record read by a load for others to query.
 */
#include "game/persistence/GameSceneSettings.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/managers/LevelManager.hpp"

namespace kep {

void GameSceneSettings::Reflect(TypeBuilder<GameSceneSettings>& t) {
    t.Base<SaverBase>();
    t.Operation("SaveSceneSettings", &GameSceneSettings::SaveSceneSettings);
    t.Operation("LoadSceneSettings", &GameSceneSettings::LoadSceneSettings);
}

MMGameSceneSettings GameSceneSettings::BuildRecord() const {
    MMGameSceneSettings record;
    record.sceneName = GetRuntime().Scenes().ActiveSceneName();
    // Without a level manager or a current checkpoint, currentCheckpoint keeps the value a new
    // record starts with, and the scene name is still saved.
    if (LevelManager* level = LevelManager::Current())
        if (CheckPoint* checkpoint = level->CurrentCheckpoint.Get())
            record.currentCheckpoint = checkpoint->CheckPointOrder;
    return record;
}

void GameSceneSettings::SaveSceneSettings() {
    SaveToMemory(BuildRecord());
}

void GameSceneSettings::LoadSceneSettings() {
    // Replaces the earlier result even when nothing is found, so LoadedSettings does not go on
    // showing an outdated record.
    _loaded = LoadWithFallback();
}

void GameSceneSettings::OnGameEvent(const GameEvent& gameEvent) {
    const std::string& name = gameEvent.EventName;
    if (name == "Save")
        SaveSceneSettings();
    else if (name == "Load")
        LoadSceneSettings();
    else if (name == "DeleteFromMemory")
        DeleteSave();
}

}  // namespace kep
