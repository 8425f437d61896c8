/*
 * Turns an inventory's slots into child UI objects and keeps them in step with it through
 * inventory events. Start and matching events lead to Redraw, which first lets SetupDisplay build
 * the children if there are none, then has each slot draw its item. Clicks go through the slot,
 * while Select stores the index, repaints the highlights and raises the event. The inventory is
 * looked up by name and player id each time instead of being cached, so a missing one leaves the
 * display unbuilt or its slots drawn empty.
 */
#include "inventory/InventoryDisplay.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/InventorySlot.hpp"
#include "ui/Button.hpp"
#include "ui/Image.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Text.hpp"

namespace kep {
namespace {

// Reuses a RectTransform the object already has and adds one only when it is missing, then
// overwrites all five layout values.
RectTransform& Place(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    RectTransform* rect = o.GetComponent<RectTransform>();
    if (!rect) rect = &o.AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return *rect;
}

}  // namespace

// The default type name skips the registry. Any other name must resolve to a creatable component
// that is an InventorySlot; otherwise a warning is logged for each slot built and a plain slot is
// attached.
InventorySlot& InventoryDisplay::AddSlot(SceneObject& slotObject) const {
    if (SlotType != "InventorySlot") {
        const TypeInfo* type = TypeRegistry::Global().Find(SlotType);
        std::unique_ptr<Component> made = type && type->createComponent ? type->createComponent() : nullptr;
        // The cast is checked while `made` still owns the component, so one of the wrong type is
        // destroyed here and never attached to the slot object.
        if (dynamic_cast<InventorySlot*>(made.get()))
            return static_cast<InventorySlot&>(slotObject.AttachComponent(std::move(made)));
        Log::Warning(GetObject().Path() + ": slot type '" + SlotType + "' is no inventory slot; plain slots drawn");
    }
    return slotObject.AddComponent<InventorySlot>();
}

Inventory* InventoryDisplay::TargetInventory() const {
    return Inventory::Find(GetRuntime(), TargetInventoryName, PlayerID);
}

// Can return null even for a valid index, when the Ref no longer yields its slot, so callers check
// the result.
InventorySlot* InventoryDisplay::SlotAt(int index) const {
    if (index < 0 || index >= SlotCount()) return nullptr;
    return _slots[static_cast<std::size_t>(index)].Get();
}

InventorySlot* InventoryDisplay::CurrentlySelectedInventorySlot() const { return SlotAt(_selected); }

// The result is at least 1 on each path, which the divisions and remainders in SetupDisplay and
// MoveSelection rely on. With no inventory to ask, all slots count as one row.
int InventoryDisplay::Columns() const {
    if (NumberOfColumns > 0) return NumberOfColumns;
    const Inventory* inventory = TargetInventory();
    return inventory ? std::max(1, inventory->NumberOfColumns) : std::max(1, SlotCount());
}

void InventoryDisplay::SetupDisplay() {
    // Slots are built once: a later change in the inventory's size adds or removes none. If the
    // inventory was missing or had no slots, the list stays empty and the next Redraw tries again.
    if (!_slots.empty()) return;
    Inventory* inventory = TargetInventory();
    if (!inventory) return;
    int count = inventory->Size();
    if (SlotLimit > 0) count = std::min(count, SlotLimit);
    const int columns = Columns();
    Runtime& runtime = GetRuntime();
    for (int i = 0; i < count; ++i) {
        SceneObject& o = runtime.CreateObject("Slot" + std::to_string(i), &GetObject());
        // Fills row by row. With 5 columns and the default sizes, slot 7 is column 2, row 1, at x
        // = 10 + 2 * 72 = 154 and y = 10 + 72 = 82.
        const Vec2 at{Padding.x + static_cast<float>(i % columns) * (SlotSize.x + SlotMargin.x),
                      Padding.y + static_cast<float>(i / columns) * (SlotSize.y + SlotMargin.y)};
        Place(o, {0, 0}, {0, 0}, {0, 0}, at, SlotSize);
        Image& background = o.AddComponent<Image>();
        background.color = EmptySlotColor;
        Button& button = o.AddComponent<Button>();
        button.SetTargetGraphic(&background);
        InventorySlot& slot = AddSlot(o);
        slot.Index = i;
        slot.ParentInventoryDisplay = this;
        slot.Background = &background;

        SceneObject& icon = runtime.CreateObject("Icon", &o);
        // Stretched over the slot and shrunk by the negative size: a 64 by 64 slot leaves 44 by 38
        // for the icon.
        Place(icon, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -6}, {-20, -26});
        Image& iconImage = icon.AddComponent<Image>();
        // The icon and both texts ignore raycasts so that they don't take clicks meant for the
        // slot's button.
        iconImage.raycastTarget = false;
        slot.IconImage = &iconImage;

        SceneObject& name = runtime.CreateObject("Name", &o);
        Place(name, {0, 1}, {1, 1}, {0, 1}, {3, -2}, {-6, 14});
        Text& nameText = name.AddComponent<Text>();
        nameText.fontSize = 10;
        nameText.alignment = TextAnchor::LowerCenter;
        nameText.color = Color{0.9f, 0.92f, 0.95f, 1.0f};
        nameText.raycastTarget = false;
        slot.NameText = &nameText;

        SceneObject& quantity = runtime.CreateObject("Quantity", &o);
        Place(quantity, {1, 0}, {1, 0}, {1, 0}, {-4, 2}, {40, 16});
        Text& quantityText = quantity.AddComponent<Text>();
        quantityText.fontSize = 13;
        quantityText.alignment = TextAnchor::UpperRight;
        quantityText.color = Color::White();
        quantityText.raycastTarget = false;
        slot.QuantityText = &quantityText;

        // The handler holds a Ref, not a pointer, so a click does nothing once the slot is gone.
        Ref<InventorySlot> ref(slot);
        button.onClick.Add([ref] {
            if (InventorySlot* s = ref.Get()) s->SlotClicked();
        });
        _slots.emplace_back(slot);
    }
    if (RectTransform* own = GetObject().GetComponent<RectTransform>(); own && count > 0) {
        // Rounds up, so a partly filled last row counts. Ten default slots in 5 columns give 2
        // rows and a size of 20 + 320 + 32 = 372 by 20 + 128 + 8 = 156.
        const int rows = (count + columns - 1) / columns;
        const int shown = std::min(columns, count);
        own->sizeDelta = {2 * Padding.x + static_cast<float>(shown) * SlotSize.x +
                              static_cast<float>(shown - 1) * SlotMargin.x,
                          2 * Padding.y + static_cast<float>(rows) * SlotSize.y +
                              static_cast<float>(rows - 1) * SlotMargin.y};
    }
    // Set directly, without a Select event; the highlight appears when Redraw goes on to its loop.
    if (SelectFirstSlot && Selectable && _selected < 0 && count > 0) _selected = 0;
}

void InventoryDisplay::Redraw() {
    SetupDisplay();
    const Inventory* inventory = TargetInventory();
    for (int i = 0; i < SlotCount(); ++i) {
        if (InventorySlot* slot = SlotAt(i)) {
            slot->DrawIcon(inventory ? inventory->Item(i) : nullptr, i);
            slot->SetSelected(i == _selected);
        }
    }
}

void InventoryDisplay::Select(int index) {
    if (index < 0 || index >= SlotCount()) return;
    // Stored before the event goes out, so listeners that ask for the current slot get the new
    // one.
    _selected = index;
    for (int i = 0; i < SlotCount(); ++i)
        if (InventorySlot* slot = SlotAt(i)) slot->SetSelected(i == _selected);
    const Inventory* inventory = TargetInventory();
    InventoryEvent::Trigger(InventoryEventType::Select, SlotAt(index), TargetInventoryName,
                            inventory ? inventory->ItemShared(index) : nullptr, 0, index, PlayerID);
}

void InventoryDisplay::MoveSelection(int dx, int dy) {
    if (SlotCount() == 0) return;
    const int columns = Columns();
    // With nothing selected (-1), the move starts from slot 0.
    const int current = std::max(0, _selected);
    int column = current % columns + dx;
    int row = current / columns + dy;
    const int rows = (SlotCount() + columns - 1) / columns;
    column = std::clamp(column, 0, columns - 1);
    row = std::clamp(row, 0, rows - 1);
    // The last row may be short: with 7 slots in 5 columns, moving down from slot 4 gives 1 * 5 +
    // 4 = 9, cut to slot 6.
    Select(std::min(SlotCount() - 1, row * columns + column));
}

void InventoryDisplay::Start() { Redraw(); }

void InventoryDisplay::OnEnable() {
    InventoryEventManager::AddListener(this);
    _listening = true;
    // Catches up on changes missed while disabled. Before the first build the list is empty, and
    // drawing is left to Start.
    if (!_slots.empty()) Redraw();
}

void InventoryDisplay::OnDisable() {
    if (!_listening) return;
    InventoryEventManager::RemoveListener(this);
    _listening = false;
}

// Select events fall to the default branch, so a selection doesn't cause a full redraw.
void InventoryDisplay::OnInventoryEvent(const InventoryEvent& event) {
    if (event.TargetInventoryName != TargetInventoryName || event.PlayerID != PlayerID) return;
    switch (event.EventType) {
        case InventoryEventType::ContentChanged:
        case InventoryEventType::InventoryLoaded:
        case InventoryEventType::Redraw: Redraw(); break;
        default: break;
    }
}

// Only settings are registered; the slot list, selected index and listening flag are runtime state
// and stay out.
void InventoryDisplay::Reflect(TypeBuilder<InventoryDisplay>& t) {
    t.Field("TargetInventoryName", &InventoryDisplay::TargetInventoryName);
    t.Field("PlayerID", &InventoryDisplay::PlayerID);
    t.Field("NumberOfColumns", &InventoryDisplay::NumberOfColumns);
    t.Field("SlotLimit", &InventoryDisplay::SlotLimit);
    t.Field("SlotType", &InventoryDisplay::SlotType);
    t.Field("SlotSize", &InventoryDisplay::SlotSize);
    t.Field("SlotMargin", &InventoryDisplay::SlotMargin);
    t.Field("Padding", &InventoryDisplay::Padding);
    t.Field("SelectFirstSlot", &InventoryDisplay::SelectFirstSlot);
    t.Field("Selectable", &InventoryDisplay::Selectable);
    t.Field("EmptySlotColor", &InventoryDisplay::EmptySlotColor);
    t.Field("FilledSlotColor", &InventoryDisplay::FilledSlotColor);
    t.Field("SelectedSlotColor", &InventoryDisplay::SelectedSlotColor);
    t.Operation("Redraw", &InventoryDisplay::Redraw);
    t.Operation("Select", &InventoryDisplay::Select);
}

}  // namespace kep
