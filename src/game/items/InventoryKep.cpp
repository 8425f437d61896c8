/*
 * Turns game events into saves, loads and deletions of the inventory's record, choosing between
 * two folders while the base class's WriteRecord and ReadRecord do the file work. The event
 * handler writes to the memory folder alone; the disk folder is written through
 * SaveInventoryToDisk.
 */
#include "game/items/InventoryKep.hpp"

#include "engine/TypeRegistry.hpp"

namespace kep {

void InventoryKep::SaveInventoryToMemory() { WriteRecord(_memFolderName); }

void InventoryKep::SaveInventoryToDisk() { WriteRecord(_diskFolderName); }

void InventoryKep::LoadSavedInventory() {
    // The disk record is tried only when the memory read returns false. RaiseLoaded follows even
    // if neither read succeeds.
    if (!ReadRecord(_memFolderName)) ReadRecord(_diskFolderName);
    RaiseLoaded();
}

void InventoryKep::ResetSavedInventoryFromDisk() { SaveLoadManager::DeleteSave(SaveFileName(), _diskFolderName); }

void InventoryKep::ResetSavedInventoryFromMemory() { SaveLoadManager::DeleteSave(SaveFileName(), _memFolderName); }

void InventoryKep::OnGameEvent(const GameEvent& gameEvent) {
    if (!Persistent) return;
    const std::string& name = gameEvent.EventName;
    if (name == "Save") SaveInventoryToMemory();
    if (name == "Load") {
        // Deleting the memory record first makes the load below fall back to the disk record.
        if (ResetSaveOnStart) ResetSavedInventoryFromMemory();
        LoadSavedInventory();
    }
    if (name == "DeleteFromMemory") ResetSavedInventoryFromMemory();
    if (name == "Reset") {
        // Both records go along with the live slots, since a later load would bring back whichever
        // was left.
        ResetSavedInventoryFromMemory();
        ResetSavedInventoryFromDisk();
        EmptyInventory();
    }
}

void InventoryKep::Reflect(TypeBuilder<InventoryKep>& t) {
    t.Base<Inventory>();
    t.Field("_diskFolderName", &InventoryKep::_diskFolderName);
    t.Field("_memFolderName", &InventoryKep::_memFolderName);
    t.Operation("SaveInventoryToMemory", &InventoryKep::SaveInventoryToMemory);
    t.Operation("SaveInventoryToDisk", &InventoryKep::SaveInventoryToDisk);
    t.Operation("ResetSavedInventoryFromDisk", &InventoryKep::ResetSavedInventoryFromDisk);
    t.Operation("ResetSavedInventoryFromMemory", &InventoryKep::ResetSavedInventoryFromMemory);
}

}  // namespace kep
