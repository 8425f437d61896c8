/*
 * Moves the objects' saved texts between three places: the live objects of the active scene, the
 * SceneDatas map and one save file. Saving runs from objects to map to file, loading from file to
 * map to objects, and each half can also be run alone by its own game event. The map is the only
 * link between the halves: a file write stores what earlier captures left there, and a file read
 * changes no object until LoadFromMemory runs. The saving and loading steps end by sending a
 * PersistenceEvent; the deleting ones send none.
 */
#include "framework/save/PersistenceManager.hpp"

#include <chrono>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/save/PersistenceEvent.hpp"
#include "framework/save/SaveDate.hpp"
#include "framework/save/SaveLoadManager.hpp"

namespace kep {

void PersistenceManager::Reflect(TypeBuilder<PersistenceManager>& t) {
    t.Field("PersistenceID", &PersistenceManager::PersistenceID);
    t.Field("ListenForSaveEvents", &PersistenceManager::ListenForSaveEvents);
    t.Field("ListenForLoadEvents", &PersistenceManager::ListenForLoadEvents);
    t.Field("ListenForSaveToMemoryEvents", &PersistenceManager::ListenForSaveToMemoryEvents);
    t.Field("ListenForLoadFromMemoryEvents", &PersistenceManager::ListenForLoadFromMemoryEvents);
    t.Field("ListenForSaveToFileEvents", &PersistenceManager::ListenForSaveToFileEvents);
    t.Field("ListenForLoadFromFileEvents", &PersistenceManager::ListenForLoadFromFileEvents);
    t.Field("SaveToFileOnSaveEvents", &PersistenceManager::SaveToFileOnSaveEvents);
    t.Field("LoadFromFileOnLoadEvents", &PersistenceManager::LoadFromFileOnLoadEvents);
    t.Field("ListenForResetMemory", &PersistenceManager::ListenForResetMemory);
    t.Field("SaveLoadMethod", &PersistenceManager::SaveLoadMethod);
    t.Field("EncryptionKey", &PersistenceManager::EncryptionKey);
    t.Operation("Save", &PersistenceManager::Save);
    t.Operation("Load", &PersistenceManager::Load);
    t.Operation("ResetPersistence", &PersistenceManager::ResetPersistence);
}

// Hands out a raw pointer to this manager, so OnDisable must stay its exact counterpart.
void PersistenceManager::OnEnable() {
    GameEventManager::AddListener(this);
}

void PersistenceManager::OnDisable() {
    GameEventManager::RemoveListener(this);
}

// Anything loaded into the map before Start runs is dropped here.
void PersistenceManager::Start() {
    SceneDatas = {};
}

// Names are compared exactly, case included, and an unknown name does nothing.
void PersistenceManager::OnGameEvent(const GameEvent& gameEvent) {
    const std::string& name = gameEvent.EventName;
    if (name == "Save") {
        if (ListenForSaveEvents) Save();
    } else if (name == "Load") {
        if (ListenForLoadEvents) Load();
    } else if (name == "SaveToMemory") {
        if (ListenForSaveToMemoryEvents) SaveToMemory();
    } else if (name == "LoadFromMemory") {
        if (ListenForLoadFromMemoryEvents) LoadFromMemory();
    } else if (name == "SaveToFile") {
        if (ListenForSaveToFileEvents) SaveFromMemoryToMemoryFile();
    } else if (name == "LoadFromFile") {
        if (ListenForLoadFromFileEvents) LoadFromFileToMemory();
    } else if (name == "ResetMemory") {
        if (ListenForResetMemory) DeletePersistenceMemory();
    } else if (name == "SaveToDisk") {
        // The file copier copies the working file; this only tells listeners.
        PersistenceEvent::Trigger(PersistenceEventType::DataSavedToFile, PersistenceID);
    } else if (name == "DeleteFromMemory") {
        DeletePersistenceFileFromMemory();
    } else if (name == "Reset") {
        // Clears the map even when ListenForResetMemory is off; that switch guards only
        // "ResetMemory".
        ResetPersistence();
    }
}

void PersistenceManager::Save() {
    SaveToMemory();
    // Must follow the capture, since the file is written from the map and not from the objects.
    if (SaveToFileOnSaveEvents) SaveFromMemoryToMemoryFile();
}

void PersistenceManager::Load() {
    // The file comes first because it replaces the map that LoadFromMemory then applies. With the
    // switch off, the snapshot already in memory is applied.
    if (LoadFromFileOnLoadEvents) LoadFromFileToMemory();
    LoadFromMemory();
}

void PersistenceManager::SaveToMemory() {
    const std::string scene = ComputeCurrentSceneName();
    // The emplace below does not overwrite, so without this erase a second save of a scene would
    // keep its first snapshot. Starting empty also drops the texts of objects that are gone or no
    // longer want saving.
    SceneDatas.erase(scene);
    PersistenceSceneData data;
    for (IPersistent* object : FindAllPersistentObjects()) {
        if (!object->ShouldBeSaved()) continue;
        // If two objects report the same identifier, the later one in the list wins, and on load
        // both receive its text.
        data.ObjectDatas.insert_or_assign(object->GetGuid(), object->OnSave());
    }
    SceneDatas.emplace(scene, std::move(data));
    PersistenceEvent::Trigger(PersistenceEventType::DataSavedToMemory, PersistenceID);
}

void PersistenceManager::LoadFromMemory() {
    const std::string scene = ComputeCurrentSceneName();
    // A scene with no snapshot leaves its objects as they are, as does an object without an entry;
    // the event below is sent either way.
    if (auto it = SceneDatas.find(scene); it != SceneDatas.end()) {
        // Copied: an object's load may save or switch scenes and so touch SceneDatas.
        const std::map<std::string, std::string> objects = it->second.ObjectDatas;
        for (IPersistent* object : FindAllPersistentObjects()) {
            if (auto found = objects.find(object->GetGuid()); found != objects.end())
                object->OnLoad(found->second);
        }
    }
    PersistenceEvent::Trigger(PersistenceEventType::DataLoadedFromMemory, PersistenceID);
}

void PersistenceManager::SaveFromMemoryToMemoryFile() {
    SelectMethod();
    PersistenceData record;
    record.PersistenceID = PersistenceID;
    record.SaveDate = FormatIsoLocalTime(std::chrono::system_clock::now());
    // The whole map is copied, so scenes visited earlier go into the file too, while object
    // changes since the last SaveToMemory do not.
    record.SceneDatas = SceneDatas;
    SaveLoadManager::Save(record, DetermineSaveName(), _memFolderName);
    PersistenceEvent::Trigger(PersistenceEventType::DataSavedToFile, PersistenceID);
    Log::Info("Saved to Memory.");
}

void PersistenceManager::LoadFromFileToMemory() {
    SelectMethod();
    const std::string name = DetermineSaveName();
    std::optional<PersistenceData> record = SaveLoadManager::Load<PersistenceData>(name, _memFolderName);
    // The committed folder is tried only when the working one yields no record.
    if (!record) record = SaveLoadManager::Load<PersistenceData>(name, _diskFolderName);
    // Replaces the map rather than merging: a scene captured in memory but absent from the file is
    // forgotten. With no record from either folder the map stays as it was.
    if (record) SceneDatas = std::move(record->SceneDatas);
    PersistenceEvent::Trigger(PersistenceEventType::DataLoadedFromFile, PersistenceID);
}

void PersistenceManager::ResetPersistence() {
    DeletePersistenceMemory();
    DeletePersistenceFileFromMemory();
}

void PersistenceManager::DeletePersistenceMemory() {
    SceneDatas = {};
}

// Only the working folder is addressed, so a later LoadFromFileToMemory can still fall back to a
// committed copy.
void PersistenceManager::DeletePersistenceFileFromMemory() {
    SaveLoadManager::DeleteSave(DetermineSaveName(), _memFolderName);
    Log::Info("Persistence save file deleted");
}

std::vector<IPersistent*> PersistenceManager::FindAllPersistentObjects() {
    std::vector<IPersistent*> found;
    GetRuntime().VisitObjects([&](SceneObject& o) {
        for (const auto& c : o.Components())
            if (auto* p = dynamic_cast<IPersistent*>(c.get())) found.push_back(p);
        return true;
    });
    return found;
}

std::string PersistenceManager::ComputeCurrentSceneName() {
    _currentSceneName = GetRuntime().Scenes().ActiveSceneName();
    return _currentSceneName;
}

// Renaming the object or changing PersistenceID changes the file name, and files written under the
// old one are no longer looked up.
std::string PersistenceManager::DetermineSaveName() {
    return GetObject().Name() + "_" + PersistenceID + _saveFileExtension;
}

void PersistenceManager::SelectMethod() {
    SaveLoadManager::SetMethod(SaveLoadMethod, EncryptionKey);
}

}  // namespace kep
