#include "inventory/InventoryDragAndDrop.hpp"

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryDisplay.hpp"
#include "inventory/InventoryEvent.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/InventorySlot.hpp"
#include "ui/Image.hpp"
#include "ui/RectTransform.hpp"
#include "ui/UIRaycaster.hpp"

namespace kep {

InventorySlot* InventoryDragAndDrop::SourceSlot() const { return _slot.Get(); }

void InventoryDragAndDrop::OnDisable() { PutIconBack(); }

void InventoryDragAndDrop::Raycast(const PointerEventData& data) { Raycast(data.position); }

void InventoryDragAndDrop::Raycast(Vec2 screenPoint) {
    // Slots may sit on any canvas (the hot bar, a panel of its own), so every canvas is asked.
    _raycastResults = UIRaycaster::RaycastAll(GetRuntime(), screenPoint);
}

InventorySlot* InventoryDragAndDrop::SlotAt(Vec2 screenPoint) {
    Raycast(screenPoint);
    for (const RaycastResult& hit : _raycastResults) {
        const SceneObject* object = hit.object.Get();
        if (!object) continue;
        if (auto* slot = object->GetComponentInParent<InventorySlot>()) return slot;
    }
    return nullptr;
}

void InventoryDragAndDrop::OnBeginDrag(const PointerEventData& data) {
    PutIconBack();
    _slot = nullptr;
    _inventory = nullptr;
    // The drag begins once the pointer has left the threshold behind, maybe already over the next
    // slot: what is dragged is what was pressed.
    InventorySlot* slot = SlotAt(data.pressPosition);
    if (!slot) return;
    Inventory* inventory = slot->TargetInventory();
    if (!inventory || InventoryItem::IsNull(slot->Item())) return;  // empty slots are not dragged
    _slot = slot;
    _inventory = inventory;
    _playerID = inventory->PlayerID;
}

void InventoryDragAndDrop::OnDrag(const PointerEventData& data) {
    InventorySlot* slot = _slot.Get();
    if (!slot) return;
    Image* icon = slot->IconImage.Get();
    auto* rect = icon ? icon->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    if (!_iconLifted) {
        // Under this object the slot's stretch anchors would mean the whole canvas: keep the icon's
        // size and pin it to a point instead, and remember how it sat in its slot.
        const UiRect shown = rect->CanvasSpaceRect();
        _icon = rect;
        _iconAnchorMin = rect->anchorMin;
        _iconAnchorMax = rect->anchorMax;
        _iconPivot = rect->pivot;
        _iconPosition = rect->anchoredPosition;
        _iconSize = rect->sizeDelta;
        icon->GetObject().SetParent(&GetObject(), false);
        rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
        rect->pivot = {0.5f, 0.5f};
        rect->sizeDelta = {shown.width, shown.height};
        _iconLifted = true;
    }
    // Layout works in screen pixels whether or not the canvas renders through a camera.
    rect->SetScreenPosition(data.position);
}

void InventoryDragAndDrop::PutIconBack() {
    if (!_iconLifted) return;
    _iconLifted = false;
    RectTransform* rect = _icon.Get();
    InventorySlot* slot = _slot.Get();
    if (!rect) return;
    if (slot) {
        rect->GetObject().SetParent(&slot->GetObject(), false);
    } else {
        // The slot went away mid-drag: its icon goes with it.
        rect->GetObject().SetActive(false);
        return;
    }
    rect->anchorMin = _iconAnchorMin;
    rect->anchorMax = _iconAnchorMax;
    rect->pivot = _iconPivot;
    rect->anchoredPosition = _iconPosition;
    rect->sizeDelta = _iconSize;
}

void InventoryDragAndDrop::OnEndDrag(const PointerEventData& data) {
    InventorySlot* source = _slot.Get();
    if (!source) return;
    PutIconBack();
    InventorySlot* target = SlotAt(data.position);
    if (!target) {
        source->Drop();
        return;
    }
    Inventory* inventory = target->TargetInventory();
    if (!inventory || !_inventory) return;
    const DropTarget drop{*target, *inventory, target->Index};
    if (BeforeRules(drop)) return;
    ApplyRules(drop);
}

bool InventoryDragAndDrop::BeforeRules(const DropTarget&) { return false; }

void InventoryDragAndDrop::ApplyRules(const DropTarget& target) {
    InventorySlot& sourceSlot = *_slot;
    Inventory& source = *_inventory;
    Inventory& T = target.inventory;
    const int from = sourceSlot.Index;
    const int to = target.index;
    std::shared_ptr<InventoryItem> dragged = source.ItemShared(from);
    if (InventoryItem::IsNull(dragged.get())) return;
    std::shared_ptr<InventoryItem> there = T.ItemShared(to);
    const bool empty = InventoryItem::IsNull(there.get());
    const std::string& targetName = T.GetObject().Name();
    const std::string& sourceName = source.GetObject().Name();

    // 1. Within one inventory.
    if (&T == &source) {
        if ((empty && dragged->CanMove) || (!empty && dragged->CanSwap && there->CanSwap)) source.MoveItem(from, to);
        return;
    }

    // The equipped one of the two is unequipped, the other equipped (or neither, if either refuses),
    // and copies of the two trade slots; `first` hears of it before `second`.
    const auto exchange = [&](InventoryItem& leaving, InventoryItem& arriving, Inventory& first, Inventory& second) {
        if (!leaving.UnEquip(_playerID)) return;
        if (!arriving.Equip(_playerID)) {
            leaving.Equip(_playerID);
            return;
        }
        const int draggedQuantity = dragged->Quantity;
        const int thereQuantity = there->Quantity;
        T.SetSlot(to, dragged.get(), draggedQuantity);
        source.SetSlot(from, there.get(), thereQuantity);
        first.RaiseContentChanged();
        second.RaiseContentChanged();
    };

    // 2. Equip into the item's equipment inventory.
    if (dragged->Equippable && targetName == dragged->TargetEquipmentInventoryName) {
        if (empty) {
            if (!dragged->Equip(_playerID)) return;
            if (!source.MoveItemToInventory(from, T, to)) {
                dragged->UnEquip(_playerID);
                return;
            }
            InventoryEvent::Trigger(InventoryEventType::ItemEquipped, &target.slot, targetName, dragged, 0, to,
                                    _playerID);
            return;
        }
        exchange(*there, *dragged, source, T);
        return;
    }

    // 3. Unequip back into the item's own inventory.
    if (sourceSlot.Unequippable() && targetName == dragged->TargetInventoryName) {
        if (empty) {
            if (!dragged->UnEquip(_playerID)) return;
            if (!source.MoveItemToInventory(from, T, to)) dragged->Equip(_playerID);
            return;
        }
        if (!there->Equippable || there->TargetEquipmentInventoryName != sourceName) return;
        exchange(*dragged, *there, T, source);
        return;
    }

    // 4. Into an empty slot of another inventory; what leaves an equipment inventory is unequipped
    // first, so no equipment effect outlives the item's place there.
    if (_moveToOtherInventories && empty) {
        if (sourceSlot.Unequippable() && !dragged->UnEquip(_playerID)) return;
        source.MoveItemToInventory(from, T, to);
    }
}

void InventoryDragAndDrop::Reflect(TypeBuilder<InventoryDragAndDrop>&) {}

}  // namespace kep
