#pragma once
// Snapshots the persistent objects (IPersistent) of each visited scene into memory, keyed by scene
// name and object identifier, and writes the whole snapshot to one persistence file in the working
// folder, reading it back from the working folder or else the committed one. It reacts to the named
// game events while enabled:
//   "Save" -> Save, "Load" -> Load, "SaveToMemory" -> SaveToMemory, "LoadFromMemory" -> LoadFromMemory,
//   "SaveToFile" -> SaveFromMemoryToMemoryFile, "LoadFromFile" -> LoadFromFileToMemory,
//   "ResetMemory" -> DeletePersistenceMemory (each behind its Listen* switch), and always
//   "SaveToDisk" -> announce, "DeleteFromMemory" -> DeletePersistenceFileFromMemory, "Reset" ->
//   ResetPersistence.
// Every step is virtual so a game can replace any of them. One instance lives for the whole run.
#include <map>
#include <string>
#include <vector>

#include "framework/GameEvent.hpp"
#include "framework/managers/PersistentSingleton.hpp"
#include "framework/save/IPersistent.hpp"
#include "framework/save/SaveFormat.hpp"
#include "framework/save/SaveLoadMethods.hpp"

namespace kep {

template <class T>
class TypeBuilder;

struct PersistenceSceneData {
    // Persistent object identifier -> that object's saved text.
    std::map<std::string, std::string> ObjectDatas;
    template <class V>
    void Visit(V& v) {
        v("ObjectDatas", ObjectDatas);
    }
    friend bool operator==(const PersistenceSceneData&, const PersistenceSceneData&) = default;
};

// The persistence file.
struct PersistenceData {
    static constexpr std::string_view RecordType = "PersistenceData";
    static constexpr std::uint32_t Version = 1;
    // It grows with the levels visited and their persistent objects.
    static constexpr std::size_t MaxFileBytes = kMaxSaveFileBytes;
    std::string PersistenceID;
    std::string SaveDate;  // ISO 8601, local time
    std::map<std::string, PersistenceSceneData> SceneDatas;
    template <class V>
    void Visit(V& v) {
        v("PersistenceID", PersistenceID);
        v("SaveDate", SaveDate);
        v("SceneDatas", SceneDatas);
    }
    friend bool operator==(const PersistenceData&, const PersistenceData&) = default;
};

class PersistenceManager : public PersistentSingleton<PersistenceManager>, public GameEventListener {
  public:
    static void Reflect(TypeBuilder<PersistenceManager>& t);

    std::string PersistenceID = "MMPersistency";
    bool ListenForSaveEvents = true;
    bool ListenForLoadEvents = true;
    bool ListenForSaveToMemoryEvents = true;
    bool ListenForLoadFromMemoryEvents = true;
    bool ListenForSaveToFileEvents = true;
    bool ListenForLoadFromFileEvents = true;
    bool SaveToFileOnSaveEvents = true;
    bool LoadFromFileOnLoadEvents = true;
    bool ListenForResetMemory = true;
    // The persistence file's own method and key, selected before each of its saves and loads like
    // every saver's: left to whatever saver ran last, the file could be written under a key the
    // next load does not have.
    SaveLoadMethods SaveLoadMethod = SaveLoadMethods::Binary;
    std::string EncryptionKey = "MyVaultWords";

    // Scene name -> scene data; made fresh when the manager starts.
    std::map<std::string, PersistenceSceneData> SceneDatas;

    virtual void SaveToMemory();
    virtual void LoadFromMemory();
    virtual void SaveFromMemoryToMemoryFile();
    virtual void LoadFromFileToMemory();
    virtual void Save();
    virtual void Load();
    virtual void ResetPersistence();
    virtual void DeletePersistenceMemory();
    virtual void DeletePersistenceFileFromMemory();
    // Every component of the loaded scenes, inactive ones included, that is IPersistent, in scene order.
    [[nodiscard]] virtual std::vector<IPersistent*> FindAllPersistentObjects();
    // The active scene's name, kept in _currentSceneName.
    virtual std::string ComputeCurrentSceneName();
    // "<object name>_<PersistenceID>.persistence".
    [[nodiscard]] virtual std::string DetermineSaveName();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnGameEvent(const GameEvent& gameEvent) override;

  protected:
    virtual void SelectMethod();

    std::string _currentSceneName;
    std::string _memFolderName = "Memory/";
    std::string _diskFolderName = "Disk/";
    std::string _saveFileExtension = ".persistence";
};

}  // namespace kep
