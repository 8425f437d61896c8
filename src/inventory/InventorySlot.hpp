#pragma once
// One slot of an inventory display: a button that draws the icon, name and quantity of the item
// at its Index of the display's inventory. Clicking it selects it on its display. A drag-and-drop
// layer finds slots under the pointer by this component and moves IconImage while dragging.
#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class InventoryDisplay;
class InventoryItem;
class Image;
class Text;
class Button;
class Inventory;

class InventorySlot : public Behaviour {
  public:
    int Index = 0;
    Ref<InventoryDisplay> ParentInventoryDisplay;
    Ref<Image> Background;
    Ref<Image> IconImage;
    Ref<Text> NameText;
    Ref<Text> QuantityText;

    // Draws `item` (null: an empty slot) as the slot's content.
    virtual void DrawIcon(const InventoryItem* item, int index);
    // Shows whether the slot is the display's selected one.
    void SetSelected(bool selected);
    [[nodiscard]] bool Selected() const { return _selected; }
    // Selects this slot on its display and raises the click event.
    void SlotClicked();

    // The inventory its display shows (null when there is none), and the item at Index there.
    [[nodiscard]] Inventory* TargetInventory() const;
    [[nodiscard]] InventoryItem* Item() const;
    // A filled slot of an equipment inventory: its item can be unequipped.
    [[nodiscard]] bool Unequippable() const;
    [[nodiscard]] bool Equippable() const;
    [[nodiscard]] bool Usable() const;
    // The inventory's operations on this slot; false when nothing happened.
    bool Equip();
    bool Unequip();
    bool Use();
    // Drops the item into the level; an equipped one is unequipped first (no equipment effect
    // outlives the item leaving the inventory). An item without a pick-up prefab stays.
    bool Drop();

    static void Reflect(TypeBuilder<InventorySlot>& t);

  private:
    bool _selected = false;
    bool _filled = false;
    void Tint();
};

}  // namespace kep
