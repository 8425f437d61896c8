/*
 * Turns pick events into on-screen notices. OnInventoryEvent either raises the count of the notice
 * already shown for that item id or spawns a new one and starts a Life routine, which later fades
 * it, destroys it and forgets it. _displays and _order share their keys: the first finds the
 * notice, the second holds its rising sequence number, which Layout sorts by. Layout has to run
 * after a notice is added or expires, or positions and hidden states go stale.
 */
#include "game/items/PickupDisplayer.hpp"

#include <algorithm>
#include <vector>

#include "engine/Instantiate.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/items/PickupDisplayItem.hpp"
#include "inventory/InventoryItem.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Tween.hpp"

namespace kep {

void PickupDisplayer::OnEnable() {
    InventoryEventManager::AddListener(this);
    _listening = true;
}

void PickupDisplayer::OnDisable() {
    if (_listening) InventoryEventManager::RemoveListener(this);
    _listening = false;
    // Their lives stop with this behaviour's routines: take the notices down with them.
    for (auto& [id, notice] : _displays)
        if (PickupDisplayItem* n = notice.Get()) GetRuntime().Destroy(n->GetObject());
    _displays.clear();
    _order.clear();
}

void PickupDisplayer::OnInventoryEvent(const InventoryEvent& event) {
    if (event.EventType != InventoryEventType::Pick || !event.EventItem || event.Quantity <= 0) return;
    const std::string& id = event.EventItem->ItemID;
    if (auto it = _displays.find(id); it != _displays.end()) {
        if (PickupDisplayItem* shown = it->second.Get()) {
            shown->AddQuantity(event.Quantity);
            return;
        }
        // The notice is gone but its entry stayed, so drop it and make a fresh one.
        _displays.erase(it);
    }
    SceneObject* object = InstantiatePrefab(GetRuntime(), PickupDisplayPrefab.name, Vec3{}, 0.0f, &GetObject());
    if (!object) return;
    PickupDisplayItem* notice = object->GetComponentInChildren<PickupDisplayItem>(true);
    if (!notice) {
        Log::Error("PickupDisplayer: " + PickupDisplayPrefab.name + " has no PickupDisplayItem");
        GetRuntime().Destroy(*object);
        return;
    }
    _displays[id] = notice;
    _order[id] = _next++;
    notice->Display(*event.EventItem, event.Quantity);
    if (CanvasGroup* group = object->GetComponent<CanvasGroup>()) {
        group->SetAlpha(0.0f);
        Tween::Fade(*group, 1.0f, PickupFadeDuration);
    }
    Layout();
    StartRoutine(Life(id, notice));
}

// Both parameters are taken by value because the routine outlives the event that started it; a
// reference to the event's id could dangle after the first wait.
Routine PickupDisplayer::Life(std::string itemID, Ref<PickupDisplayItem> notice) {
    co_await Wait(PickupDisplayDuration);
    if (PickupDisplayItem* n = notice.Get()) {
        if (CanvasGroup* group = n->GetObject().GetComponent<CanvasGroup>()) {
            Tween::Fade(*group, 0.0f, PickupFadeDuration);
            co_await WaitUnscaled(PickupFadeDuration);
        }
    }
    // Fetched again because the notice may have been destroyed during the fade.
    if (PickupDisplayItem* n = notice.Get()) GetRuntime().Destroy(n->GetObject());
    // The entry goes only if it still names this notice, so a newer one under the same id keeps
    // its place.
    if (auto it = _displays.find(itemID); it != _displays.end() && it->second == notice) {
        _displays.erase(it);
        _order.erase(itemID);
    }
    Layout();
}

void PickupDisplayer::Layout() {
    std::vector<std::pair<long, PickupDisplayItem*>> shown;
    for (auto& [id, notice] : _displays)
        if (PickupDisplayItem* n = notice.Get()) shown.emplace_back(_order[id], n);
    // Sequence numbers differ between ids, so they alone decide the order, oldest first.
    std::sort(shown.begin(), shown.end());
    // With 5 notices and MaxShown 2, hidden is 3: indexes 0 to 2 are switched off, and 3 and 4 sit
    // at 0 and 1 times Spacing.
    const std::size_t hidden =
        MaxShown > 0 && shown.size() > static_cast<std::size_t>(MaxShown) ? shown.size() - MaxShown : 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SceneObject& object = shown[i].second->GetObject();
        object.SetActive(i >= hidden);
        if (RectTransform* rect = object.GetComponent<RectTransform>())
            rect->anchoredPosition.y = static_cast<float>(i - std::min(i, hidden)) * Spacing;
    }
}

void PickupDisplayer::Reflect(TypeBuilder<PickupDisplayer>& t) {
    t.Field("PickupDisplayPrefab", &PickupDisplayer::PickupDisplayPrefab);
    t.Field("PickupDisplayDuration", &PickupDisplayer::PickupDisplayDuration);
    t.Field("PickupFadeDuration", &PickupDisplayer::PickupFadeDuration);
    t.Field("Spacing", &PickupDisplayer::Spacing);
    t.Field("MaxShown", &PickupDisplayer::MaxShown);
}

}  // namespace kep
