#include "game/persistence/KepPersistentDrop.hpp"

#include <optional>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/persistence/DropSpawning.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/ItemPicker.hpp"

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

void KepPersistentDrop::SelectMethod() const { SaveLoadManager::SetMethod(SaveLoadMethod, EncryptionKey); }

void KepPersistentDrop::Set() {
    _data.Clear();
    for (ItemPicker* picker : DroppedPickups(GetRuntime(), true))
        _data.Append(picker->GetTransform().Position(), picker->Item->ItemID, picker->RemainingQuantity());
}

void KepPersistentDrop::SaveToMemory() {
    Set();
    SelectMethod();
    SaveLoadManager::Save(_data, File(), _memFolderName);
}

void KepPersistentDrop::RemoveSpawned() {
    for (Ref<SceneObject>& spawned : _spawned)
        if (SceneObject* object = spawned.Get()) GetRuntime().Destroy(*object);
    _spawned.clear();
}

int KepPersistentDrop::Spawn() {
    int created = 0;
    for (const PlannedDrop& drop : PlanDrops(_data))
        if (SceneObject* object = SpawnDrop(GetRuntime(), drop, true)) {
            _spawned.emplace_back(*object);
            ++created;
        }
    return created;
}

void KepPersistentDrop::Load() {
    SelectMethod();
    std::optional<KepPersistentDropData> record = SaveLoadManager::Load<KepPersistentDropData>(File(), _memFolderName);
    if (!record) {
        SelectMethod();
        record = SaveLoadManager::Load<KepPersistentDropData>(File(), _diskFolderName);
    }
    if (!record) return;
    if (!record->ListsAgree()) {
        Log::Warning("KepPersistentDrop: the drops of " + File() +
                     " are refused: its lists differ in length, so no entry can be trusted");
        return;
    }
    RemoveSpawned();
    _data = std::move(*record);
    Spawn();
}

void KepPersistentDrop::DeleteSave() {
    for (const std::string& file : _files) SaveLoadManager::DeleteSave(file, _memFolderName);
}

void KepPersistentDrop::OnEnable() {
    GameEventManager::AddListener(this);
    _listening = true;
}

void KepPersistentDrop::OnDisable() {
    if (!_listening) return;
    GameEventManager::RemoveListener(this);
    _listening = false;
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
