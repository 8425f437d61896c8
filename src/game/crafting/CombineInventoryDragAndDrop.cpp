/*
 * Puts the combination table in front of the normal drop handling, passing the dragged slot as the
 * first item, so the result lands in the dragged item's inventory.
 */
#include "game/crafting/CombineInventoryDragAndDrop.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/crafting/Combine.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventorySlot.hpp"

namespace kep {

bool CombineInventoryDragAndDrop::BeforeRules(const DropTarget& target) {
    InventorySlot* source = _slot.Get();
    Inventory* inventory = _inventory.Get();
    if (!source || !inventory) return true;
    // Tested before the table, so a lone item dropped back on itself never attempts a combination.
    if (&target.slot == source && inventory->QuantityAt(source->Index) == 1) return true;
    if (target.inventory.IsEmptySlot(target.index) || !Combine) return false;
    return Combine->TryCombineItems(*inventory, source->Index, target.inventory, target.index);
}

void CombineInventoryDragAndDrop::Reflect(TypeBuilder<CombineInventoryDragAndDrop>& t) {
    t.Field("Combine", &CombineInventoryDragAndDrop::Combine);
}

}  // namespace kep
