/*
 * Draws an inventory slot and keeps its durability bar in step with the item shown. Each DrawIcon
 * call draws the base slot, makes sure a bar exists, looks for a durability component in the item,
 * and binds and shows the bar or hides it.
 */
#include "game/items/composed/ComposedItemInventorySlot.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/items/composed/ComposedItem.hpp"
#include "game/items/composed/DurabilityBar.hpp"
#include "game/items/composed/DurabilityUseComponent.hpp"
#include "ui/Image.hpp"
#include "ui/ProgressBar.hpp"
#include "ui/RectTransform.hpp"

namespace kep {

void ComposedItemInventorySlot::BuildBar() {
    // Stays set even if the bar is destroyed later, so a slot builds at most one.
    _built = true;
    Runtime& runtime = GetRuntime();
    SceneObject& o = runtime.CreateObject("DurabilityBar", &GetObject());
    auto& rect = o.AddComponent<RectTransform>();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0, 1};
    rect.anchoredPosition = {5, -16};
    // The width is relative to the stretched anchors: with the left offset of 5, a slot 60 wide
    // gets a bar 50 wide with 5 free on each side.
    rect.sizeDelta = {-10, 4};
    auto& back = o.AddComponent<Image>();
    back.color = Color{0.08f, 0.09f, 0.11f, 1.0f};
    back.raycastTarget = false;

    SceneObject& fill = runtime.CreateObject("Fill", &o);
    auto& fillRect = fill.AddComponent<RectTransform>();
    fillRect.anchorMin = {0, 0};
    fillRect.anchorMax = {1, 1};
    fillRect.sizeDelta = {0, 0};
    auto& fillImage = fill.AddComponent<Image>();
    fillImage.color = Color{0.35f, 0.8f, 0.95f, 1.0f};
    fillImage.raycastTarget = false;

    auto& progress = o.AddComponent<ProgressBar>();
    progress.fillRect = &fillRect;
    progress.SetNormalizedValue(1.0f);
    DurabilityBar = &o.AddComponent<kep::DurabilityBar>();
    // Hidden until DrawIcon finds a component to show.
    o.SetActive(false);
}

void ComposedItemInventorySlot::DrawIcon(const InventoryItem* item, int index) {
    InventorySlot::DrawIcon(item, index);
    // Built on the first draw, once the slot's own pieces exist, so the bar draws over them.
    if (!DurabilityBar.Get() && !_built) BuildBar();
    kep::DurabilityBar* bar = DurabilityBar.Get();
    if (!bar) return;
    const auto* composed = dynamic_cast<const ComposedItem*>(item);
    // FindComponent builds the item's component copies if it has none yet, so drawing a slot can
    // be what first creates them.
    std::shared_ptr<DurabilityUseComponent> durability =
        composed && !InventoryItem::IsNull(item) ? composed->FindComponent<DurabilityUseComponent>() : nullptr;
    if (durability) bar->Bind(durability);
    // Hidden, the bar keeps its binding; its handle cannot outlive the component.
    bar->Show(durability != nullptr);
}

void ComposedItemInventorySlot::Reflect(TypeBuilder<ComposedItemInventorySlot>& t) {
    t.Base<InventorySlot>();
    t.Field("DurabilityBar", &ComposedItemInventorySlot::DurabilityBar);
}

}  // namespace kep
