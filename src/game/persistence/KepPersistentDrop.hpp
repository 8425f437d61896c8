#pragma once
// Keeps the pick-ups dropped in a level while the player is away and across save points: "Save"
// writes every run-time pick-up of the loaded scenes (where it lies, its item, what is left of it)
// as the active scene's name in "Memory/"; "Load" reads that file ("Disk/" when the working copy is
// missing) and creates the pick-ups again; "Reset" empties the current record (files stay).
//
// A record whose lists differ in length is refused whole, with one warning; entries naming an
// invalid or unknown item, a quantity of 0 or less or a position that is not finite are skipped.
// Loading again first removes what the previous load created, so a second "Load" never doubles
// the drops.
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

class KepPersistentDrop : public GameEventBehaviour {
  public:
    static constexpr const char* _diskFolderName = "Disk/";
    static constexpr const char* _memFolderName = "Memory/";

    // File names DeleteSave removes from "Memory/".
    std::vector<std::string> _files;
    SaveLoadMethods SaveLoadMethod = SaveLoadMethods::Binary;
    std::string EncryptionKey = std::string(SaveLoadManager::DefaultEncryptionKey);

    // The active scene's name.
    [[nodiscard]] std::string File() const;
    [[nodiscard]] const KepPersistentDropData& CurrentData() const { return _data; }

    // Collects the run-time pick-ups into the record and writes it to "Memory/".
    void SaveToMemory();
    // Reads the record and creates its pick-ups again.
    void Load();
    void SetDefaults() { _data.Clear(); }
    void DeleteSave();
    // Replaces the record with the run-time pick-ups of the loaded scenes.
    void Set();
    // Creates the record's pick-ups; returns how many were created.
    int Spawn();

    void OnGameEvent(const GameEvent& gameEvent) override;

    static void Reflect(TypeBuilder<KepPersistentDrop>& t);

  private:
    void SelectMethod() const;

    KepPersistentDropData _data;
    std::vector<Ref<SceneObject>> _spawned;
};

}  // namespace kep
