/*
 * Turns click events from the inventory channel into unequip, equip and use calls on a slot,
 * holding nothing between two clicks but the pending slot and its time.
 */
#include "inventory/InventoryDoubleClick.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "inventory/InventorySlot.hpp"

namespace kep {

bool InventoryDoubleClick::DoubleClick() const {
    return _clicked && GetRuntime().GetTime().unscaledTime - _clickedTime < _doubleClickMaxDelay;
}

void InventoryDoubleClick::OnEnable() {
    InventoryEventManager::AddListener(this);
    _listening = true;
}

void InventoryDoubleClick::OnDisable() {
    // The flag makes a second disable, or one without an enable before it, do nothing.
    if (!_listening) return;
    InventoryEventManager::RemoveListener(this);
    _listening = false;
    _clicked = false;
}

void InventoryDoubleClick::OnInventoryEvent(const InventoryEvent& event) {
    if (event.EventType != InventoryEventType::Click || !event.Slot) return;
    // Slots of another runtime (a test's second game) are none of ours.
    if (&event.Slot->GetRuntime() != &GetRuntime()) return;
    if (DoubleClick()) {
        // Spent before the slot is acted on, so a third quick click starts a new pair: clicks at
        // 0.0, 0.2 and 0.4 s act once, at 0.2.
        _clicked = false;
        InventorySlot* slot = _slot.Get();
        if (slot != event.Slot) return;
        if (slot->Unequippable())
            slot->Unequip();
        else if (slot->Equippable())
            slot->Equip();
        if (slot->Usable()) slot->Use();
        return;
    }
    _clicked = true;
    _clickedTime = GetRuntime().GetTime().unscaledTime;
    _slot = event.Slot;
}

void InventoryDoubleClick::Reflect(TypeBuilder<InventoryDoubleClick>&) {}

}  // namespace kep
