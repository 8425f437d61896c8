#include "game/items/ActiveItemPicker.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/InventorySlot.hpp"

namespace kep {

InventorySlot* ActiveItemPicker::FindSlotDisplay() const {
    const SceneObject* display = GetRuntime().Find(DisplayObjectName);
    if (!display || display->Children().empty()) return nullptr;
    const SceneObject* first = display->Children().front();
    if (!first || first->Children().empty() || !first->Children().front()) return nullptr;
    return first->Children().front()->GetComponent<InventorySlot>();
}

void ActiveItemPicker::Pick(const std::string& targetInventoryName, const std::string& playerID) {
    InventorySlot* slot = FindSlotDisplay();
    if (InventoryItem::IsNull(Item.get()) || _remainingQuantity <= 0) return;
    Inventory* target = Inventory::Find(GetRuntime(), targetInventoryName, playerID);
    if (!target) return;
    if (target->IsFull()) {
        // The held item goes back into the level; this pick-up stays for the next contact. Nothing
        // was picked, so neither the item's pick nor the success hook runs.
        // Addressed to the inventory found, so a pick-up aimed elsewhere never empties the active slot.
        InventoryEvent::Trigger(InventoryEventType::Drop, slot, target->GetObject().Name(), target->ItemShared(0), 0,
                                0, target->PlayerID);
        return;
    }
    PickInto(*target, slot, playerID);
}

void ActiveItemPicker::Reflect(TypeBuilder<ActiveItemPicker>& t) { t.Base<ItemPicker>(); }

}  // namespace kep
