#include "game/persistence/KepGameSaveManager.hpp"

#include "engine/Runtime.hpp"
#include "engine/Scene.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/GameEvent.hpp"
#include "framework/managers/LevelManager.hpp"
#include "framework/save/SaveLoadManager.hpp"

namespace kep {

void KepGameSaveManager::Reflect(TypeBuilder<KepGameSaveManager>& t) {
    t.Field("PointOfEntryID", &KepGameSaveManager::PointOfEntryID);
    t.Operation("SaveGameToDisk", &KepGameSaveManager::SaveGameToDisk);
}

void KepGameSaveManager::Awake() {
    PersistentSingleton::Awake();
    if (IsDuplicate()) return;
    // Quitting deletes the working copy; a run that was killed never quit, and its uncommitted
    // progress must not come back as if it had been saved.
    SaveLoadManager::DeleteSaveFolder(WorkingFolderName);
}

void KepGameSaveManager::Start() {
    _sceneLoadedListener =
        GetRuntime().Scenes().AddSceneLoadedListener([this](Scene& scene) { OnSceneLoaded(scene); });
}

void KepGameSaveManager::OnDestroy() {
    if (_sceneLoadedListener != 0) {
        GetRuntime().Scenes().RemoveSceneLoadedListener(_sceneLoadedListener);
        _sceneLoadedListener = 0;
    }
    PersistentSingleton::OnDestroy();
}

void KepGameSaveManager::SaveGameToDisk() {
    GameEvent::Trigger("Save");
    GameEvent::Trigger("SaveToDisk");
}

void KepGameSaveManager::OnApplicationQuit() {
    if (IsDuplicate()) return;
    GameEvent::Trigger("DeleteFromMemory");
    GameEvent::Trigger("OnApplicationQuit");
}

void KepGameSaveManager::OnSceneLoaded(Scene& scene) {
    LevelManager* level = nullptr;
    scene.Visit([&](SceneObject& object) {
        level = object.GetComponent<LevelManager>();
        return level == nullptr;
    });
    if (!level) return;
    for (const PointOfEntry& entry : level->PointsOfEntry) {
        CheckPoint* checkpoint = entry.Checkpoint.Get();
        if (checkpoint && checkpoint->CheckPointOrder == PointOfEntryID) {
            level->SetCurrentCheckpoint(checkpoint);
            return;
        }
    }
}

}  // namespace kep
