/*
 * Looks up what two items make and carries out the exchange between inventory slots.
 * TryCombineItems makes every check that can refuse before it touches a stack, then unequips,
 * removes, re-equips leftovers and adds the result. That order matters because nothing here
 * restores consumed units.
 */
#include "game/crafting/Combine.hpp"

#include "engine/TypeRegistry.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

std::shared_ptr<const InventoryItem> Combine::Lookup(const std::string& id1, const std::string& id2) const {
    std::shared_ptr<const InventoryItem> found;
    for (const CombineRecipe& row : CombineRecipes) {
        if (!row.Item1 || !row.Item2 || !row.Result) break;
        if (row.Item1->ItemID == id1 && row.Item2->ItemID == id2) found = row.Result;
    }
    return found;
}

std::shared_ptr<const InventoryItem> Combine::ResultFor(const std::string& id1, const std::string& id2) const {
    // The order given wins: with A+B making X and B+A making Y, asking for A then B gives X.
    if (auto result = Lookup(id1, id2)) return result;
    return Lookup(id2, id1);
}

bool Combine::TryCombineItems(Inventory& item1Inventory, int item1Index, Inventory& item2Inventory,
                              int item2Index) const {
    std::shared_ptr<InventoryItem> item1 = item1Inventory.ItemShared(item1Index);
    std::shared_ptr<InventoryItem> item2 = item2Inventory.ItemShared(item2Index);
    if (InventoryItem::IsNull(item1.get()) || InventoryItem::IsNull(item2.get())) return false;
    const bool sameSlot = &item1Inventory == &item2Inventory && item1Index == item2Index;
    // One slot has to supply both units, so a single item cannot combine with itself.
    if (sameSlot && item1->Quantity < 2) return false;
    const std::shared_ptr<const InventoryItem> result = ResultFor(item1->ItemID, item2->ItemID);
    if (!result) return false;

    // Room first: the result goes where a source stack empties, or where the inventory takes it now.
    const bool frees1 = item1->Quantity == (sameSlot ? 2 : 1);
    // A slot emptied by the second item helps only if it lies in the first inventory, where the
    // result goes. When both sources are one slot, the line above already covers it: a stack of 2
    // empties.
    const bool frees2 = !sameSlot && &item2Inventory == &item1Inventory && item2->Quantity == 1;
    const bool belowCap = item1Inventory.QuantityOf(result->ItemID) < result->MaximumQuantity;
    // CanTake sees the inventory before removal, so a full one may report 0 although a source is
    // about to free its slot. A freed slot still does not lift the item's total limit: holding 3
    // of at most 3 refuses.
    if (item1Inventory.CanTake(*result) < 1 && !((frees1 || frees2) && belowCap)) return false;

    const bool equipment1 = item1Inventory.InventoryType == InventoryTypes::Equipment;
    const bool equipment2 = item2Inventory.InventoryType == InventoryTypes::Equipment;
    if (equipment1) item1->UnEquip(item1Inventory.PlayerID);
    if (equipment2 && !sameSlot) item2->UnEquip(item2Inventory.PlayerID);
    // For a shared slot the two calls take one unit each, so a stack of 3 is left with 1.
    item1Inventory.RemoveItem(item1Index, 1);
    item2Inventory.RemoveItem(item2Index, 1);
    // Units left of an equipped stack stay equipped.
    if (equipment1 && item1Inventory.ItemShared(item1Index) == item1) item1->Equip(item1Inventory.PlayerID);
    if (equipment2 && !sameSlot && item2Inventory.ItemShared(item2Index) == item2)
        item2->Equip(item2Inventory.PlayerID);
    if (item1Inventory.AddItem(*result, 1) < 1) return false;  // not reached: room was checked
    if (equipment1) {
        // Only the first slot listed for the result is equipped, even if several hold that item.
        for (int slot : item1Inventory.InventoryContains(result->ItemID)) {
            item1Inventory.Item(slot)->Equip(item1Inventory.PlayerID);
            break;
        }
    }
    return true;
}

void CombineRecipe::Reflect(TypeBuilder<CombineRecipe>& t) {
    t.Field("Item1", &CombineRecipe::Item1);
    t.Field("Item2", &CombineRecipe::Item2);
    t.Field("Result", &CombineRecipe::Result);
}

void Combine::Reflect(TypeBuilder<Combine>& t) { t.Field("CombineRecipes", &Combine::CombineRecipes); }

}  // namespace kep
