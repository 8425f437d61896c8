#pragma once
// The run's save coordinator (one per run, survives scene loads).
//
// - SaveGameToDisk (a save point): raises "Save" (every saver writes its working file), then
//   "SaveToDisk" (the working folder is committed). Both raises are synchronous.
// - Application quit: raises "DeleteFromMemory" (the working copy is thrown away), then
//   "OnApplicationQuit".
// - After every scene load: the level manager's first point of entry whose checkpoint has the order
//   number PointOfEntryID becomes its current checkpoint.
// - When the run starts it deletes a working folder left behind by a run that never got to quit
//   (a crash or a killed process), so a restarted game always continues from the last save point.
#include <string_view>

#include "framework/managers/PersistentSingleton.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Scene;

class KepGameSaveManager : public PersistentSingleton<KepGameSaveManager> {
  public:
    static void Reflect(TypeBuilder<KepGameSaveManager>& t);

    static constexpr std::string_view WorkingFolderName = "Memory/";

    int PointOfEntryID = 0;

    void SaveGameToDisk();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // The scene-loaded hook.
    void OnSceneLoaded(Scene& scene);

  private:
    int _sceneLoadedListener = 0;
};

}  // namespace kep
