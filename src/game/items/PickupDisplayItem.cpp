/*
 * Writes a pick-up notice's icon, name and count to whichever of its widgets are set; Display
 * starts the count, AddQuantity raises it, and both refresh the text through ShowCount.
 */
#include "game/items/PickupDisplayItem.hpp"

#include "engine/TypeRegistry.hpp"
#include "inventory/InventoryItem.hpp"
#include "ui/Image.hpp"
#include "ui/Text.hpp"

namespace kep {

void PickupDisplayItem::Display(const InventoryItem& item, int quantity) {
    if (Image* icon = Icon.Get()) {
        icon->SetSprite(item.Icon);
        icon->color = item.IconColor;
    }
    if (Text* name = Name.Get()) name->SetText(item.DisplayName());
    _count = quantity;
    ShowCount();
}

// Picks of 3 and then 2 show 5, summed on the number and not on the text.
void PickupDisplayItem::AddQuantity(int quantity) {
    _count += quantity;
    ShowCount();
}

void PickupDisplayItem::ShowCount() {
    if (Text* text = Quantity.Get()) text->SetText(std::to_string(_count));
}

void PickupDisplayItem::Reflect(TypeBuilder<PickupDisplayItem>& t) {
    t.Field("Icon", &PickupDisplayItem::Icon);
    t.Field("Name", &PickupDisplayItem::Name);
    t.Field("Quantity", &PickupDisplayItem::Quantity);
}

}  // namespace kep
