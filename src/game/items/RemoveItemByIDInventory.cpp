/*
 * Removes units by slot or by item id, the id form going through the checked slot form for each
 * stack.
 */
#include "game/items/RemoveItemByIDInventory.hpp"

#include <algorithm>

#include "engine/TypeRegistry.hpp"

namespace kep {

bool RemoveItemByIDInventory::RemoveItem(int index, int quantity) {
    if (index < 0 || index >= Size() || quantity <= 0) return false;
    return Inventory::RemoveItem(index, quantity);
}

int RemoveItemByIDInventory::RemoveItemByID(std::string_view itemID, int quantityToRemove) {
    if (itemID.empty() || quantityToRemove <= 0) return 0;
    int remaining = quantityToRemove;
    // For 5 units over stacks of 3 and 4 this takes 3, then 2; a refused slot leaves `remaining`
    // unchanged, so the result counts only units removed.
    for (int index : InventoryContains(itemID)) {
        if (remaining <= 0) break;
        const int held = QuantityAt(index);
        const int take = std::min(remaining, held);
        if (RemoveItem(index, take)) remaining -= take;
    }
    return quantityToRemove - remaining;
}

void RemoveItemByIDInventory::Reflect(TypeBuilder<RemoveItemByIDInventory>& t) { t.Base<Inventory>(); }

}  // namespace kep
