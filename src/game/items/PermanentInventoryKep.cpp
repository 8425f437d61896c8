#include "game/items/PermanentInventoryKep.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

int PermanentInventoryKep::AddItemForceStack(const InventoryItem* item, int quantity, int maximumStack) {
    if (InventoryItem::IsNull(item)) {
        Log::Warning(GetObject().Name() + " : The item you want to add to the inventory is null");
        return 0;
    }
    int remaining = std::min(quantity, std::max(0, item->MaximumQuantity - QuantityOf(item->ItemID)));
    if (remaining <= 0 || maximumStack < 1) return 0;
    int added = 0;
    for (int index : InventoryContains(item->ItemID)) {
        InventoryItem* held = Item(index);
        if (remaining <= 0 || held->Quantity >= maximumStack) continue;
        const int put = std::min(remaining, maximumStack - held->Quantity);
        held->Quantity += put;
        remaining -= put;
        added += put;
    }
    for (int i = 0; i < Size() && remaining > 0; ++i) {
        if (!IsEmptySlot(i)) continue;
        const int put = std::min(remaining, maximumStack);
        SetSlot(i, item, put);
        remaining -= put;
        added += put;
    }
    if (added > 0) RaiseContentChanged();
    return added;
}

void PermanentInventoryKep::SaveInventory() {
    WriteRecord(_permanentFolderName);
    WriteRecord(_memFolderName);
}

void PermanentInventoryKep::LoadSavedInventory() {
    if (!ReadRecord(_memFolderName)) ReadRecord(_permanentFolderName);
    RaiseLoaded();
}

void PermanentInventoryKep::DeleteSavedData() {
    SaveLoadManager::DeleteSave(SaveFileName(), _permanentFolderName);
    SaveLoadManager::DeleteSave(SaveFileName(), _memFolderName);
}

void PermanentInventoryKep::OnGameEvent(const GameEvent& gameEvent) {
    if (!Persistent) return;
    const std::string& name = gameEvent.EventName;
    if (name == "Save") WriteRecord(_memFolderName);
    if (name == "SaveToDisk") WriteRecord(_permanentFolderName);
    if (name == "Load") LoadSavedInventory();
    if (name == "Reset") {
        SaveLoadManager::DeleteSave(SaveFileName(), _memFolderName);
        LoadSavedInventory();
    }
}

void PermanentInventoryKep::Reflect(TypeBuilder<PermanentInventoryKep>& t) {
    t.Base<Inventory>();
    t.Field("_permanentFolderName", &PermanentInventoryKep::_permanentFolderName);
    t.Field("_memFolderName", &PermanentInventoryKep::_memFolderName);
    t.Operation("DeleteSavedData", &PermanentInventoryKep::DeleteSavedData);
}

}  // namespace kep
