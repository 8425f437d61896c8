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

    static void Reflect(TypeBuilder<InventorySlot>& t);

  private:
    bool _selected = false;
    bool _filled = false;
    void Tint();
};

}  // namespace kep
