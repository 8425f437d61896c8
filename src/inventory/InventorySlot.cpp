#include "inventory/InventorySlot.hpp"

#include "engine/TypeRegistry.hpp"
#include "inventory/InventoryDisplay.hpp"
#include "inventory/InventoryItem.hpp"
#include "ui/Image.hpp"
#include "ui/Text.hpp"

namespace kep {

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
    background->color = _selected ? display->SelectedSlotColor
                                  : (_filled ? display->FilledSlotColor : display->EmptySlotColor);
}

void InventorySlot::SlotClicked() {
    InventoryDisplay* display = ParentInventoryDisplay.Get();
    if (!display) return;
    if (display->Selectable) display->Select(Index);
    InventoryEvent::Trigger(InventoryEventType::Click, this, display->TargetInventoryName, nullptr, 0, Index,
                            display->PlayerID);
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
