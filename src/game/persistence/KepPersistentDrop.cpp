/*
 * Turns game events into file work on one record, _data. Saving collects the drops, selects the
 * method and key, then writes. Loading selects, reads and checks first, then removes what the
 * previous load spawned, replaces the record and spawns from it. The file name is asked for anew
 * each time, so the scene active at that moment decides which file is used.
 */
#include "game/persistence/KepPersistentDrop.hpp"

#include <optional>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/persistence/DropSpawning.hpp"

namespace kep {

void KepPersistentDrop::Reflect(TypeBuilder<KepPersistentDrop>& t) {
    t.Field("_files", &KepPersistentDrop::_files);
    t.Field("SaveLoadMethod", &KepPersistentDrop::SaveLoadMethod);
    t.Field("EncryptionKey", &KepPersistentDrop::EncryptionKey);
    t.Operation("SaveToMemory", &KepPersistentDrop::SaveToMemory);
    t.Operation("Load", &KepPersistentDrop::Load);
    t.Operation("SetDefaults", &KepPersistentDrop::SetDefaults);
    t.Operation("DeleteSave", &KepPersistentDrop::DeleteSave);
}

std::string KepPersistentDrop::File() const { return GetRuntime().Scenes().ActiveSceneName(); }

// Save and Load take no method argument; it is set on SaveLoadManager beforehand, so the keeper
// selects its own before a file call.
void KepPersistentDrop::SelectMethod() const { SaveLoadManager::SetMethod(SaveLoadMethod, EncryptionKey); }

void KepPersistentDrop::Set() { CollectDrops(GetRuntime(), true, _data); }

void KepPersistentDrop::SaveToMemory() {
    Set();
    SelectMethod();
    SaveLoadManager::Save(_data, File(), _memFolderName);
}

int KepPersistentDrop::Spawn() { return SpawnDrops(GetRuntime(), PlanDrops(_data), true, _spawned); }

void KepPersistentDrop::Load() {
    SelectMethod();
    std::optional<KepPersistentDropData> record = SaveLoadManager::Load<KepPersistentDropData>(File(), _memFolderName);
    if (!record) {
        SelectMethod();
        record = SaveLoadManager::Load<KepPersistentDropData>(File(), _diskFolderName);
    }
    // Returning here leaves the old record and the objects spawned from it as they were.
    if (!record || !AcceptDropRecord(*record, "KepPersistentDrop", File())) return;
    RemoveDrops(GetRuntime(), _spawned);
    _data = std::move(*record);
    Spawn();
}

void KepPersistentDrop::DeleteSave() {
    for (const std::string& file : _files) SaveLoadManager::DeleteSave(file, _memFolderName);
}

void KepPersistentDrop::OnGameEvent(const GameEvent& gameEvent) {
    const std::string& name = gameEvent.EventName;
    if (name == "Save")
        SaveToMemory();
    else if (name == "Load")
        Load();
    else if (name == "Reset")
        SetDefaults();
}

}  // namespace kep
