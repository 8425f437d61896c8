/*
 * Checks that a player's inventories hold a set of items, then lets a later press fire the zone's
 * action. Initialization adds the rows' counts into remainingItems, which then serves as a done
 * flag: TriggerButtonAction drops it to 0 in one step once RowsHeld agrees, and does not count it
 * down as items arrive. The use check and the test for a character come before any item is looked
 * at.
 */
#include "game/facility/MultiItemStorageActivatedZone.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

void RequiredItem::Reflect(TypeBuilder<RequiredItem>& t) {
    t.Field("ItemID", &RequiredItem::ItemID);
    t.Field("countRequired", &RequiredItem::countRequired);
    t.Field("ItemPrefab", &RequiredItem::ItemPrefab);
    t.Field("TargetInventoryName", &RequiredItem::TargetInventoryName);
}

void MultiItemStorageActivatedZone::Reflect(TypeBuilder<MultiItemStorageActivatedZone>& t) {
    t.Base<ButtonActivatedZone>();
    t.Field("RequiresItems", &MultiItemStorageActivatedZone::RequiresItems);
    t.Field("ItemsRequired", &MultiItemStorageActivatedZone::ItemsRequired);
    t.Field("OnItemsCollected", &MultiItemStorageActivatedZone::OnItemsCollected);
    t.Field("OnKeyAction", &MultiItemStorageActivatedZone::OnKeyAction);
    t.Field("PlayerID", &MultiItemStorageActivatedZone::PlayerID);
    t.Operation("TriggerKeyAction", &MultiItemStorageActivatedZone::TriggerKeyAction);
}

void MultiItemStorageActivatedZone::Initialization() {
    ButtonActivatedZone::Initialization();
    remainingItems = 0;
    for (const RequiredItem& row : ItemsRequired) remainingItems += row.countRequired;
}

void MultiItemStorageActivatedZone::TriggerKeyAction() {
    OnKeyAction.Invoke();
}

// Goes on past a row with no matching inventory, so a short row further down can still set
// refused. When several inventories match one row, each must hold the full count, as amounts are
// not added up: 3 in one and 2 in another refuse a row that asks for 5.
bool MultiItemStorageActivatedZone::RowsHeld(bool& refused) const {
    refused = false;
    bool allFound = true;
    for (const RequiredItem& row : ItemsRequired) {
        const std::string id = row.ItemPrefab ? row.ItemPrefab->ItemID : std::string();
        bool found = false;
        for (Inventory* inventory : Inventory::All(GetRuntime())) {
            if (inventory->GetObject().Name() != row.TargetInventoryName || inventory->PlayerID != PlayerID)
                continue;
            found = true;
            if (inventory->QuantityOf(id) < row.countRequired) {
                refused = true;
                return false;
            }
        }
        allFound = allFound && found;
    }
    return allFound;
}

void MultiItemStorageActivatedZone::TriggerButtonAction() {
    if (!CheckNumberOfUses()) {
        PromptError();
        return;
    }
    if (!_currentCharacter.Get()) return;
    // Rows of 2 and 3 start at 5, the press that finds them held sets 0, and the next press lands
    // here. The test stands before RequiresItems, so a complete zone still works with that
    // switched off.
    if (remainingItems <= 0) {
        TriggerKeyAction();
        DisableZone();
        return;
    }
    if (!RequiresItems) return;
    bool refused = false;
    if (!RowsHeld(refused)) {
        // A row whose inventory is absent is not a refusal: the press just has no effect.
        if (refused) PromptError();
        return;
    }
    remainingItems = 0;
    OnItemsCollected.Invoke();
}

}  // namespace kep
