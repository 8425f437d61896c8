#include "game/persistence/KepGameSaveManager.hpp"

#include "engine/Log.hpp"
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
    // The save point is closed even when a handler throws, so later saves are not swallowed by it.
    struct SavePointScope {
        Ref<KepGameSaveManager> manager;
        ~SavePointScope() {
            SaveLoadManager::EndSavePoint([manager = manager](const SavePointReport& report) {
                if (KepGameSaveManager* m = manager.Get()) m->OnSavePointDone(report);
            });
        }
    };
    ++_pendingSavePoints;
    SaveLoadManager::BeginSavePoint();
    SavePointScope scope{Ref<KepGameSaveManager>(*this)};
    GameEvent::Trigger("Save");
    GameEvent::Trigger("SaveToDisk");
}

void KepGameSaveManager::OnSavePointDone(const SavePointReport& report) {
    if (_pendingSavePoints > 0) --_pendingSavePoints;
    _lastSaveFailed = !report.ok;
    if (!report.ok) Log::Error("KepGameSaveManager: the save point failed; the last save is kept");
}

bool KepGameSaveManager::WaitForSave() {
    SaveLoadManager::FinishPendingWrites();
    return !_lastSaveFailed;
}

void KepGameSaveManager::Update() {
    if (_pendingSavePoints > 0) SaveLoadManager::ReportFinishedWrites();
}

void KepGameSaveManager::OnApplicationQuit() {
    if (IsDuplicate()) return;
    if (SaveLoadManager::FinishPendingWrites(QuitWaitLimit)) {
        GameEvent::Trigger("DeleteFromMemory");
    } else {
        // Deleting would wait for the writer again. The working folder is deleted when the next
        // run starts, and "Disk/" is whole whenever the process ends.
        Log::Error("KepGameSaveManager: the save point still being written did not finish within " +
                   std::to_string(QuitWaitLimit.count()) + " ms; quitting without it");
    }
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
