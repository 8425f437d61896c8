#pragma once
// The run's save coordinator (one per run, survives scene loads).
//
// - SaveGameToDisk (a save point): raises "Save" (every saver hands its working file over), then
//   "SaveToDisk" (the working folder's commit is handed over). Both raises are synchronous and
//   belong to one save point of the save/load manager, written on its background writer, so the
//   frame does not wait for the disk: the commit happens only when every saver's write succeeded.
//   The outcome is reported on the main thread in a later frame (Update), or at once by
//   WaitForSave: a failed save point is logged and LastSaveFailed() turns true (for a toast to
//   show) until the next save point succeeds or ClearSaveFailed() is called.
// - Application quit: waits (at most QuitWaitLimit) for the save points still being written, then
//   raises "DeleteFromMemory" (the working copy is thrown away), then "OnApplicationQuit". When
//   the wait runs out it logs an error and skips "DeleteFromMemory" (the next run deletes it).
// - After every scene load: the level manager's first point of entry whose checkpoint has the order
//   number PointOfEntryID becomes its current checkpoint.
// - When the run starts it deletes a working folder left behind by a run that never got to quit
//   (a crash or a killed process), so a restarted game always continues from the last save point.
#include <chrono>
#include <string_view>

#include "framework/managers/PersistentSingleton.hpp"
#include "framework/save/SaveLoadManager.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Scene;

class KepGameSaveManager : public PersistentSingleton<KepGameSaveManager> {
  public:
    static void Reflect(TypeBuilder<KepGameSaveManager>& t);

    static constexpr std::string_view WorkingFolderName = "Memory/";

    int PointOfEntryID = 0;

    // How long quitting waits for save points still being written (not a designer field).
    std::chrono::milliseconds QuitWaitLimit{5000};

    void SaveGameToDisk();
    // A save point is handed over and not yet reported.
    [[nodiscard]] bool SavePending() const { return _pendingSavePoints > 0; }
    [[nodiscard]] bool LastSaveFailed() const { return _lastSaveFailed; }
    void ClearSaveFailed() { _lastSaveFailed = false; }
    // Waits for the save points handed over; true when the last one succeeded.
    bool WaitForSave();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // The scene-loaded hook.
    void OnSceneLoaded(Scene& scene);

  private:
    void OnSavePointDone(const SavePointReport& report);

    int _sceneLoadedListener = 0;
    int _pendingSavePoints = 0;
    bool _lastSaveFailed = false;
};

}  // namespace kep
