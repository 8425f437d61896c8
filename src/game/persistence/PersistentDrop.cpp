/*
 * Stores the active scene's drops in a single folder and answers game events. Saving collects into
 * _data and writes it; loading replaces _data only after the file was read and accepted, and
 * clears the previous load's objects before spawning. There is no second folder to fall back on,
 * so a missing file leaves everything as it is.
 */
#include "game/persistence/PersistentDrop.hpp"

#include <optional>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/persistence/DropSpawning.hpp"

namespace kep {

void PersistentDrop::Reflect(TypeBuilder<PersistentDrop>& t) {
    t.Field("SaveLoadMethod", &PersistentDrop::SaveLoadMethod);
    t.Field("EncryptionKey", &PersistentDrop::EncryptionKey);
    t.Operation("Save", &PersistentDrop::Save);
    t.Operation("Load", &PersistentDrop::Load);
}

std::string PersistentDrop::File() const { return GetRuntime().Scenes().ActiveSceneName(); }

void PersistentDrop::SelectMethod() const { SaveLoadManager::SetMethod(SaveLoadMethod, EncryptionKey); }

void PersistentDrop::Save() {
    CollectDrops(GetRuntime(), false, _data);
    SelectMethod();
    SaveLoadManager::Save(_data, File(), _folder);
}

int PersistentDrop::Spawn() { return SpawnDrops(GetRuntime(), PlanDrops(_data), false, _spawned); }

void PersistentDrop::Load() {
    SelectMethod();
    std::optional<PersistentDropData> record = SaveLoadManager::Load<PersistentDropData>(File(), _folder);
    if (!record || !AcceptDropRecord(*record, "PersistentDrop", File())) return;
    RemoveDrops(GetRuntime(), _spawned);
    _data = std::move(*record);
    Spawn();
}

void PersistentDrop::DeleteFolder() { SaveLoadManager::DeleteSaveFolder(_folder); }

void PersistentDrop::OnGameEvent(const GameEvent& gameEvent) {
    const std::string& name = gameEvent.EventName;
    if (name == "Save")
        Save();
    else if (name == "Load")
        Load();
    else if (name == "Reset") {
        // The folder holds the files of all scenes, so the record in memory is emptied as well.
        // Objects already spawned stay listed in _spawned for the next load to remove.
        DeleteFolder();
        _data.Clear();
    }
}

void PersistentDropNewGame::Reflect(TypeBuilder<PersistentDropNewGame>&) {}

void PersistentDropNewGame::OnGameEvent(const GameEvent& gameEvent) {
    if (gameEvent.EventName == "Reset") PersistentDrop::DeleteFolder();
}

}  // namespace kep
