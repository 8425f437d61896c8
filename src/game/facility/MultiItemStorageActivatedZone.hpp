#pragma once
// A storage point (a fuel tank, say) that needs a set of items held, one row each. Operating it
// checks every row in order against the inventories of that name and PlayerID; the first short row
// refuses. Nothing is taken: the zone only checks. Once every row is held (in inventories present
// in the scene) the zone is complete: remainingItems 0 and OnItemsCollected; the press after that
// runs OnKeyAction and switches the zone off. A zone whose rows ask for nothing starts complete.
#include <memory>
#include <string>
#include <vector>

#include "engine/Hook.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class InventoryItem;

struct RequiredItem {
    static void Reflect(TypeBuilder<RequiredItem>& t);

    std::string ItemID;  // for designers; the count uses ItemPrefab's id
    int countRequired = 0;
    std::shared_ptr<const InventoryItem> ItemPrefab;
    std::string TargetInventoryName = "MainInventory";
};

class MultiItemStorageActivatedZone : public ButtonActivatedZone {
  public:
    static void Reflect(TypeBuilder<MultiItemStorageActivatedZone>& t);

    bool RequiresItems = true;
    std::vector<RequiredItem> ItemsRequired;
    Hook OnItemsCollected;
    Hook OnKeyAction;
    int remainingItems = 3;  // the sum of the rows' counts from start on
    std::string PlayerID = "Player1";

    void TriggerKeyAction();
    void TriggerButtonAction() override;

  protected:
    void Initialization() override;

  private:
    // Whether every row is held; false at the first short row (refused) or missing inventory.
    [[nodiscard]] bool RowsHeld(bool& refused) const;
};

}  // namespace kep
