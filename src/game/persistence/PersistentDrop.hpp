#pragma once
// The single-folder drop keeper: like KepPersistentDrop, but its file (the active scene's name)
// lives in "PersistentDrop/" only, which save points neither copy nor commit. It keeps pick-ups whose
// own object is a run-time copy and looks for the pick-up on a created object itself.
//
// That folder outlives a quit, so an abandoned game's drops would come back in the next one: a new
// game ("Reset") deletes the folder. PersistentDropNewGame does that on the start screen, where no
// level and so no keeper is loaded when a new game begins.
#include <string>
#include <vector>

#include "engine/Object.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "framework/save/SaveLoadMethods.hpp"
#include "game/persistence/GameEventBehaviour.hpp"
#include "game/persistence/PersistentDropData.hpp"

namespace kep {

class SceneObject;
template <class T>
class TypeBuilder;

class PersistentDrop : public GameEventBehaviour {
  public:
    static constexpr const char* _folder = "PersistentDrop";

    SaveLoadMethods SaveLoadMethod = SaveLoadMethods::Binary;
    std::string EncryptionKey = std::string(SaveLoadManager::DefaultEncryptionKey);

    [[nodiscard]] std::string File() const;
    [[nodiscard]] const PersistentDropData& CurrentData() const { return _data; }

    void Save();
    void Load();
    int Spawn();
    // Deletes every scene's drops (a new game).
    static void DeleteFolder();

    void OnGameEvent(const GameEvent& gameEvent) override;

    static void Reflect(TypeBuilder<PersistentDrop>& t);

  private:
    void SelectMethod() const;

    PersistentDropData _data;
    std::vector<Ref<SceneObject>> _spawned;
};

// On the start screen: "Reset" (new game) deletes the single-folder drops.
class PersistentDropNewGame : public GameEventBehaviour {
  public:
    void OnGameEvent(const GameEvent& gameEvent) override;

    static void Reflect(TypeBuilder<PersistentDropNewGame>& t);
};

}  // namespace kep
