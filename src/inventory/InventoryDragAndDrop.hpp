#pragma once
// Drag-and-drop of items between the slots of the inventory screens. It sits on an object above
// the slots (the canvas of the displays): a drag that starts on a filled slot carries the slot's
// icon under the pointer; the release decides what happens, first match wins:
//   1. same inventory: move onto an empty slot (if the item can move) or swap with an occupied one
//      (if both can swap);
//   2. the item is equippable and the target is its equipment inventory: equip it into the empty
//      slot, or swap it with the equipped item there (which is unequipped);
//   3. the item is equipped and the target is its own inventory: unequip it into the empty slot, or
//      swap it with an item there that equips into the source inventory;
//   4. an empty slot of another inventory: move it there (an equipped item is unequipped first);
//   otherwise nothing changes. A release over no slot drops the item into the level.
// Subclasses put their own attempt in front of the rules (BeforeRules) and may switch rule 4 off.
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Vec.hpp"
#include "ui/EventHandlers.hpp"
#include "ui/PointerEventData.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Inventory;
class InventoryItem;
class InventorySlot;
class RectTransform;

class InventoryDragAndDrop : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    // Every UI element under the pointer, topmost first, into _raycastResults.
    void Raycast(const PointerEventData& data);
    void Raycast(Vec2 screenPoint);
    // The drag's source slot, or null when no drag is under way (or it could not start).
    [[nodiscard]] InventorySlot* SourceSlot() const;
    [[nodiscard]] bool Dragging() const { return _iconLifted; }

    void OnDisable() override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

    static void Reflect(TypeBuilder<InventoryDragAndDrop>& t);

  protected:
    struct DropTarget {
        InventorySlot& slot;
        Inventory& inventory;
        int index;
    };
    // Runs before the rules; true when it handled the release.
    virtual bool BeforeRules(const DropTarget& target);
    // Rule 4: an empty slot of another inventory takes the item.
    bool _moveToOtherInventories = true;

    std::vector<RaycastResult> _raycastResults;
    Ref<InventorySlot> _slot;
    Ref<Inventory> _inventory;
    std::string _playerID;

  private:
    // The first slot among the hits at a screen point (an element of a slot, or the slot itself).
    [[nodiscard]] InventorySlot* SlotAt(Vec2 screenPoint);
    void ApplyRules(const DropTarget& target);
    // The icon back under its slot, as it was laid out there.
    void PutIconBack();

    bool _iconLifted = false;
    Ref<RectTransform> _icon;
    Vec2 _iconAnchorMin, _iconAnchorMax, _iconPivot, _iconPosition, _iconSize;
};

}  // namespace kep
