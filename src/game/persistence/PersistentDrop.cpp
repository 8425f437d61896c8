#include "game/persistence/PersistentDrop.hpp"

#include <optional>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/persistence/DropSpawning.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/ItemPicker.hpp"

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
    _data.Clear();
    for (ItemPicker* picker : DroppedPickups(GetRuntime(), false))
        _data.Append(picker->GetTransform().Position(), picker->Item->ItemID, picker->RemainingQuantity());
    SelectMethod();
    SaveLoadManager::Save(_data, File(), _folder);
}

int PersistentDrop::Spawn() {
    int created = 0;
    for (const PlannedDrop& drop : PlanDrops(_data))
        if (SceneObject* object = SpawnDrop(GetRuntime(), drop, false)) {
            _spawned.emplace_back(*object);
            ++created;
        }
    return created;
}

void PersistentDrop::Load() {
    SelectMethod();
    std::optional<PersistentDropData> record = SaveLoadManager::Load<PersistentDropData>(File(), _folder);
    if (!record) return;
    if (!record->ListsAgree()) {
        Log::Warning("PersistentDrop: the drops of " + File() +
                     " are refused: its lists differ in length, so no entry can be trusted");
        return;
    }
    for (Ref<SceneObject>& spawned : _spawned)
        if (SceneObject* object = spawned.Get()) GetRuntime().Destroy(*object);
    _spawned.clear();
    _data = std::move(*record);
    Spawn();
}

void PersistentDrop::DeleteFolder() { SaveLoadManager::DeleteSaveFolder(_folder); }

void PersistentDrop::OnEnable() {
    GameEventManager::AddListener(this);
    _listening = true;
}

void PersistentDrop::OnDisable() {
    if (!_listening) return;
    GameEventManager::RemoveListener(this);
    _listening = false;
}

void PersistentDrop::OnGameEvent(const GameEvent& gameEvent) {
    const std::string& name = gameEvent.EventName;
    if (name == "Save")
        Save();
    else if (name == "Load")
        Load();
    else if (name == "Reset") {
        DeleteFolder();
        _data.Clear();
    }
}

void PersistentDropNewGame::Reflect(TypeBuilder<PersistentDropNewGame>&) {}

void PersistentDropNewGame::OnEnable() {
    GameEventManager::AddListener(this);
    _listening = true;
}

void PersistentDropNewGame::OnDisable() {
    if (!_listening) return;
    GameEventManager::RemoveListener(this);
    _listening = false;
}

void PersistentDropNewGame::OnGameEvent(const GameEvent& gameEvent) {
    if (gameEvent.EventName == "Reset") PersistentDrop::DeleteFolder();
}

}  // namespace kep
