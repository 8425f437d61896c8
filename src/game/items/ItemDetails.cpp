/*
 * Listens for inventory events and shows the item they carry. An event passes the inventory filter
 * and the type check, then DisplayDetails either starts a routine that fills the texts and icon or
 * fades the panel out. The _hidden flag is shared by Awake and DisplayDetails and decides whether
 * a fade is needed.
 */
#include "game/items/ItemDetails.hpp"

#include <algorithm>

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "inventory/InventoryItem.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Image.hpp"
#include "ui/Text.hpp"
#include "ui/Tween.hpp"

namespace kep {

void ItemDetails::Awake() {
    _canvasGroup = GetObject().GetComponent<CanvasGroup>();
    if (CanvasGroup* group = _canvasGroup.Get()) {
        if (HideOnStart) group->SetAlpha(0.0f);
        // Read from the actual alpha, so a group that starts at zero with HideOnStart off also
        // counts as hidden and gets its fade-in.
        _hidden = group->alpha <= 0.0f;
    }
}

void ItemDetails::OnEnable() {
    InventoryEventManager::AddListener(this);
    _listening = true;
}

void ItemDetails::OnDisable() {
    // The flag makes a disable without an earlier enable, or a second disable, leave the listener
    // list alone.
    if (_listening) InventoryEventManager::RemoveListener(this);
    _listening = false;
}

void ItemDetails::OnInventoryEvent(const InventoryEvent& event) {
    // TargetInventoryName matters only with multiInventory off; disabledInventories matters only
    // with it on.
    if (!multiInventory && event.TargetInventoryName != TargetInventoryName) return;
    if (multiInventory && std::find(disabledInventories.begin(), disabledInventories.end(),
                                    event.TargetInventoryName) != disabledInventories.end())
        return;
    if (event.EventType == InventoryEventType::InventoryOpens || event.EventType == InventoryEventType::Select)
        DisplayDetails(event.EventItem);
}

void ItemDetails::Fade(float alpha) {
    if (CanvasGroup* group = _canvasGroup.Get()) Tween::Fade(*group, alpha, _fadeDelay);
}

void ItemDetails::DisplayDetails(const std::shared_ptr<const InventoryItem>& item) {
    if (InventoryItem::IsNull(item.get())) {
        if (HideOnEmptySlot) {
            // Selecting one empty slot after another starts a single fade. The old texts stay in
            // place while the panel fades.
            if (!_hidden) {
                Fade(0.0f);
                _hidden = true;
            }
        } else {
            StartRoutine(FillDetailFieldsWithDefaults(0.0f));
        }
        return;
    }
    StartRoutine(FillDetailFields(item, 0.0f));
    // _hidden flips when a fade starts, not when it ends, so an item selected halfway through a
    // fade-out starts the fade-in at once. Moving between filled slots changes the texts without a
    // new fade.
    if (HideOnEmptySlot && _hidden) {
        Fade(1.0f);
        _hidden = false;
    }
}

// The item is taken by value because the routine can outlive the call that started it: its own
// shared pointer keeps the item alive across the wait, where a reference could dangle.
Routine ItemDetails::FillDetailFields(std::shared_ptr<const InventoryItem> item, float initialDelay) {
    co_await Wait(initialDelay);
    // Each widget is optional; an unset one is skipped and the rest are still filled.
    if (Text* t = Title.Get()) t->SetText(item->DisplayName());
    if (Text* t = ShortDescription.Get()) t->SetText(item->ShortDescription);
    if (Text* t = Description.Get()) t->SetText(item->Description);
    if (Text* t = Quantity.Get()) t->SetText(std::to_string(item->Quantity));
    if (Image* i = Icon.Get()) {
        i->SetSprite(item->Icon);
        i->color = item->IconColor;
    }
}

Routine ItemDetails::FillDetailFieldsWithDefaults(float initialDelay) {
    co_await Wait(initialDelay);
    if (Text* t = Title.Get()) t->SetText(DefaultTitle);
    if (Text* t = ShortDescription.Get()) t->SetText(DefaultShortDescription);
    if (Text* t = Description.Get()) t->SetText(DefaultDescription);
    if (Text* t = Quantity.Get()) t->SetText(DefaultQuantity);
    if (Image* i = Icon.Get()) i->SetSprite(DefaultIcon);
}

void ItemDetails::Reflect(TypeBuilder<ItemDetails>& t) {
    t.Field("TargetInventoryName", &ItemDetails::TargetInventoryName);
    t.Field("multiInventory", &ItemDetails::multiInventory);
    t.Field("disabledInventories", &ItemDetails::disabledInventories);
    t.Field("HideOnEmptySlot", &ItemDetails::HideOnEmptySlot);
    t.Field("DefaultTitle", &ItemDetails::DefaultTitle);
    t.Field("DefaultShortDescription", &ItemDetails::DefaultShortDescription);
    t.Field("DefaultDescription", &ItemDetails::DefaultDescription);
    t.Field("DefaultQuantity", &ItemDetails::DefaultQuantity);
    t.Field("DefaultIcon", &ItemDetails::DefaultIcon);
    t.Field("HideOnStart", &ItemDetails::HideOnStart);
    t.Field("Icon", &ItemDetails::Icon);
    t.Field("Title", &ItemDetails::Title);
    t.Field("ShortDescription", &ItemDetails::ShortDescription);
    t.Field("Description", &ItemDetails::Description);
    t.Field("Quantity", &ItemDetails::Quantity);
    t.Field("_fadeDelay", &ItemDetails::_fadeDelay);
}

}  // namespace kep
