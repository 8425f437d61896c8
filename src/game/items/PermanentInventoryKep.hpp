#pragma once
// The stash ("StashInventory"): its content survives new games in "PermanentData/".
//
// The stash keeps tiers in step with the run inventory's, so that a transfer into the run
// inventory can never lose units from both: "Save" (level exits, save points) writes a working
// copy into the working folder, "SaveToDisk" (save points) writes "PermanentData/", "Load" reads
// the working copy first and "PermanentData/" second. Quitting drops the working folder, so stash
// and run inventory both go back to the last save point together. A new game ("Reset") drops the
// working copy and reloads "PermanentData/". A reward (AddItemForceStack then SaveInventory) is
// committed on its own: "PermanentData/" gets the committed stash plus the reward, not units moved
// out since the last save point (those stay in the working tiers with the run inventory's).
#include <memory>
#include <string>
#include <vector>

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

    void Awake() override;
    void OnGameEvent(const GameEvent& gameEvent) override;

    static void Reflect(TypeBuilder<PermanentInventoryKep>& t);

  private:
    using Slots = std::vector<std::shared_ptr<InventoryItem>>;
    struct Reward {
        std::shared_ptr<InventoryItem> item;
        int quantity = 0;
        int maximumStack = 0;
    };
    static int ForceStack(Slots& slots, const InventoryItem& item, int quantity, int maximumStack);
    // What "PermanentData/" holds now (the scene's starting content when there is no file yet).
    [[nodiscard]] Slots CommittedSlots();
    void WriteSlots(const Slots& slots, std::string_view folder);
    Slots _startContent;
    std::vector<Reward> _unsavedRewards;
};

}  // namespace kep
