/*
 * Draws one inventory slot and passes the player's actions on it to the inventory behind its
 * display. DrawIcon records the index and whether the slot is filled; Tint then picks the
 * background colour from that and the selected flag. Queries and operations resolve the inventory
 * afresh through ParentInventoryDisplay and address it by Index, so no item pointer is kept here.
 * Without a display, or with a display that has no inventory, they answer null or false.
 */
#include "inventory/InventorySlot.hpp"

#include "engine/TypeRegistry.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryDisplay.hpp"
#include "inventory/InventoryItem.hpp"
#include "ui/Image.hpp"
#include "ui/Text.hpp"

namespace kep {

// Index has to be stored even for an empty slot, since clicks and later operations address the
// inventory by it. The widgets are optional: each is skipped when its reference resolves to null.
void InventorySlot::DrawIcon(const InventoryItem* item, int index) {
    Index = index;
    _filled = !InventoryItem::IsNull(item);
    if (Image* icon = IconImage.Get()) {
        icon->SetEnabled(_filled);
        if (_filled) {
            icon->SetSprite(item->Icon);
            icon->color = item->IconColor;
        }
    }
    if (Text* name = NameText.Get()) name->SetText(_filled ? item->DisplayName() : std::string());
    // A single unit shows no number: a quantity of 5 draws "5", a quantity of 1 draws an empty
    // text, which also clears whatever the slot showed before.
    if (Text* quantity = QuantityText.Get())
        quantity->SetText(_filled && item->Quantity > 1 ? std::to_string(item->Quantity) : std::string());
    Tint();
}

void InventorySlot::SetSelected(bool selected) {
    _selected = selected;
    Tint();
}

void InventorySlot::Tint() {
    Image* background = Background.Get();
    InventoryDisplay* display = ParentInventoryDisplay.Get();
    if (!background || !display) return;
    // Selection outranks content, so a selected empty slot takes the selected colour and gets its
    // empty colour back only once it is deselected.
    background->color = _selected ? display->SelectedSlotColor
                                  : (_filled ? display->FilledSlotColor : display->EmptySlotColor);
}

void InventorySlot::SlotClicked() {
    InventoryDisplay* display = ParentInventoryDisplay.Get();
    if (!display) return;
    // Selecting is tied to the display's Selectable flag, the event is not: a click on a display
    // without selection is still announced.
    if (display->Selectable) display->Select(Index);
    InventoryEvent::Trigger(InventoryEventType::Click, this, display->TargetInventoryName, nullptr, 0, Index,
                            display->PlayerID);
}

Inventory* InventorySlot::TargetInventory() const {
    const InventoryDisplay* display = ParentInventoryDisplay.Get();
    return display ? display->TargetInventory() : nullptr;
}

InventoryItem* InventorySlot::Item() const {
    const Inventory* inventory = TargetInventory();
    return inventory ? inventory->Item(Index) : nullptr;
}

bool InventorySlot::Unequippable() const {
    const Inventory* inventory = TargetInventory();
    return inventory && inventory->InventoryType == InventoryTypes::Equipment && !inventory->IsEmptySlot(Index);
}

bool InventorySlot::Equippable() const {
    const InventoryItem* item = Item();
    return !InventoryItem::IsNull(item) && item->Equippable;
}

bool InventorySlot::Usable() const {
    const InventoryItem* item = Item();
    return !InventoryItem::IsNull(item) && item->Usable;
}

bool InventorySlot::Equip() {
    Inventory* inventory = TargetInventory();
    return inventory && inventory->EquipItem(Index);
}

bool InventorySlot::Unequip() {
    Inventory* inventory = TargetInventory();
    return inventory && inventory->UnEquipItem(Index);
}

bool InventorySlot::Use() {
    Inventory* inventory = TargetInventory();
    return inventory && inventory->UseItem(Index);
}

bool InventorySlot::Drop() {
    Inventory* inventory = TargetInventory();
    InventoryItem* item = Item();
    // Without a pick-up to carry it the item would simply vanish from the inventory.
    if (!inventory || InventoryItem::IsNull(item) || !item->CanDrop || item->Prefab.Empty()) return false;
    // The item's own UnEquip runs while it is still in its slot. If it refuses, the drop ends here
    // and the item stays in the inventory.
    if (Unequippable() && !item->UnEquip(inventory->PlayerID)) return false;
    return inventory->DropItem(Index);
}

void InventorySlot::Reflect(TypeBuilder<InventorySlot>& t) {
    t.Field("Index", &InventorySlot::Index);
    t.Field("ParentInventoryDisplay", &InventorySlot::ParentInventoryDisplay);
    t.Field("Background", &InventorySlot::Background);
    t.Field("IconImage", &InventorySlot::IconImage);
    t.Field("NameText", &InventorySlot::NameText);
    t.Field("QuantityText", &InventorySlot::QuantityText);
    t.Operation("SlotClicked", &InventorySlot::SlotClicked);
}

}  // namespace kep
