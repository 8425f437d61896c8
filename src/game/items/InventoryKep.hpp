#pragma once
// The inventory of the current run ("MainInventory"): saved into the working folder on "Save",
// committed to "Disk/" with the rest of that folder, loaded from the working folder first and the
// committed one second, and wiped by a new game. Its game-event handling replaces the framework's.
#include <string>

#include "inventory/Inventory.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class InventoryKep : public Inventory {
  public:
    std::string _diskFolderName = "Disk/";
    std::string _memFolderName = "Memory/";

    virtual void SaveInventoryToMemory();
    virtual void SaveInventoryToDisk();
    void LoadSavedInventory() override;
    virtual void ResetSavedInventoryFromDisk();
    virtual void ResetSavedInventoryFromMemory();

    void OnGameEvent(const GameEvent& gameEvent) override;

    static void Reflect(TypeBuilder<InventoryKep>& t);
};

}  // namespace kep
