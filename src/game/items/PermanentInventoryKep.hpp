#pragma once
// The stash ("StashInventory"): its content survives new games in "PermanentData/".
//
// The stash keeps tiers in step with the run inventory's, so that a transfer into the run
// inventory can never lose units from both: "Save" (level exits, save points) writes a working
// copy into the working folder, "SaveToDisk" (save points) writes "PermanentData/", "Load" reads
// the working copy first and "PermanentData/" second. Quitting drops the working folder, so stash
// and run inventory both go back to the last save point together. A new game ("Reset") drops the
// working copy and reloads "PermanentData/". Rewards (AddItemForceStack then SaveInventory) are
// written to both tiers at once.
#include <string>

#include "inventory/Inventory.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class PermanentInventoryKep : public Inventory {
  public:
    std::string _permanentFolderName = "PermanentData/";
    std::string _memFolderName = "Memory/";

    // Adds `quantity` units of `item` in stacks of up to `maximumStack` per slot, whatever the
    // item's own MaximumStack: first onto its stacks below that, then into free slots; never above
    // the item's MaximumQuantity in all. Returns the units added (0 for a missing item, a quantity or
    // cap below 1, or a full stash).
    virtual int AddItemForceStack(const InventoryItem* item, int quantity, int maximumStack);
    // Writes the stash to "PermanentData/" (and its working copy).
    void SaveInventory() override;
    void LoadSavedInventory() override;
    // Deletes the stash's files.
    virtual void DeleteSavedData();

    void OnGameEvent(const GameEvent& gameEvent) override;

    static void Reflect(TypeBuilder<PermanentInventoryKep>& t);
};

}  // namespace kep
