/*
 * Finds the pick-ups that were dropped during play and builds recorded ones again from their
 * item's prefab. The name suffix alone tells a run-time copy from a placed object. SpawnDrops
 * hands the caller references to what it made, and RemoveDrops takes that same list to undo it.
 */
#include "game/persistence/DropSpawning.hpp"

#include <string_view>

#include "engine/Instantiate.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/ItemLibrary.hpp"
#include "inventory/ItemPicker.hpp"

namespace kep {

bool IsRunTimeCopy(const SceneObject& object) {
    return std::string_view(object.Name()).ends_with("(Clone)");
}

std::vector<ItemPicker*> DroppedPickups(Runtime& runtime, bool withParent) {
    std::vector<ItemPicker*> kept;
    for (ItemPicker* picker : runtime.FindObjectsOfType<ItemPicker>()) {
        const SceneObject& object = picker->GetObject();
        // An object waiting for destruction can still turn up in the search; without this test it
        // would be recorded as a live drop.
        if (object.IsDestroyPending() || !picker->IsActiveAndEnabled() || !picker->Item) continue;
        if (picker->RemainingQuantity() <= 0) continue;
        const SceneObject* parent = object.Parent();
        // Only the direct parent is looked at: a pick-up "Coin" under "Bag(Clone)" counts with
        // withParent, but not one level deeper.
        if (IsRunTimeCopy(object) || (withParent && parent && IsRunTimeCopy(*parent))) kept.push_back(picker);
    }
    return kept;
}

SceneObject* SpawnDrop(Runtime& runtime, const PlannedDrop& drop, bool inChildren) {
    std::shared_ptr<const InventoryItem> item = ItemLibrary::Find(runtime, drop.item);
    if (!item || item->Prefab.Empty()) return nullptr;
    SceneObject* spawned = InstantiatePrefab(runtime, item->Prefab.name, drop.position, 0.0f);
    if (!spawned) return nullptr;
    ItemPicker* picker = inChildren ? spawned->GetComponentInChildren<ItemPicker>() : spawned->GetComponent<ItemPicker>();
    if (!picker) {
        runtime.Destroy(*spawned);
        return nullptr;
    }
    // The pick-up gets its own copy, as the library's item is shared and const. Quantity is set
    // before ResetQuantity so that the reset works from the drop's amount.
    picker->Item = item->Copy();
    picker->Quantity = drop.quantity;
    picker->ResetQuantity();
    return spawned;
}

int SpawnDrops(Runtime& runtime, const std::vector<PlannedDrop>& plan, bool inChildren,
               std::vector<Ref<SceneObject>>& spawned) {
    int created = 0;
    for (const PlannedDrop& drop : plan)
        if (SceneObject* object = SpawnDrop(runtime, drop, inChildren)) {
            // The list is appended to, not cleared, so its size can exceed the returned count.
            spawned.emplace_back(*object);
            ++created;
        }
    return created;
}

void RemoveDrops(Runtime& runtime, std::vector<Ref<SceneObject>>& spawned) {
    for (Ref<SceneObject>& drop : spawned)
        if (SceneObject* object = drop.Get()) runtime.Destroy(*object);
    spawned.clear();
}

}  // namespace kep
