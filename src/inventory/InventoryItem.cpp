/*
 * Supplies what an item does unless its class says otherwise: operations that succeed without any
 * effect, copying, and building the pick-up for a drop. SpawnPrefab chooses a spot around the
 * inventory's target, instantiates the prefab there and fills its ItemPicker. The picker's item is
 * made through the virtual Copy, so a class that overrides Copy also decides what lies in the
 * level.
 */
#include "inventory/InventoryItem.hpp"

#include <cmath>

#include "engine/AssetLoader.hpp"
#include "engine/Instantiate.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/ItemPicker.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {

bool InventoryItem::Pick(const std::string&) { return true; }
bool InventoryItem::Use(const std::string&) { return true; }
// True lets the caller go on. A class refuses by returning false: a drag onto an equipment slot
// then leaves the item where it was.
bool InventoryItem::Equip(const std::string&) { return true; }
bool InventoryItem::UnEquip(const std::string&) { return true; }
bool InventoryItem::Swap(const std::string&) { return true; }
bool InventoryItem::Drop(const std::string&) { return true; }

// CloneAsset is tried first because it can keep the derived class. The fallback constructs a plain
// InventoryItem, so a derived class that cannot be cloned needs its own Copy to keep its fields
// and overrides.
std::shared_ptr<InventoryItem> InventoryItem::Copy() const {
    if (std::shared_ptr<InventoryItem> copy = CloneAsset(*this)) return copy;
    // A class nobody registered (made in code): its own copy is the best there is.
    return std::make_shared<InventoryItem>(*this);
}

namespace {
constexpr int kDropPlacementAttempts = 8;
// Room a dropped pick-up needs around its centre to be reachable.
constexpr float kDropClearance = 0.3f;
}  // namespace

SceneObject* InventoryItem::SpawnPrefab(const Inventory& from) const {
    if (Prefab.Empty()) return nullptr;
    Runtime& runtime = from.GetRuntime();
    Vec3 position{0, 0, 0};
    // Without a target transform the pick-up is placed at the origin.
    if (Transform* target = from.FindTargetTransform()) {
        // Forces a usable range whatever the record says: -1 and 0.5 become 0 to 0.5, while 2 and
        // 1 become 2 to 2.
        const float lo = std::max(0.0f, DropProperties.MinimumDistance);
        const float hi = std::max(lo, DropProperties.MaximumDistance);
        // A pick-up inside a wall could never be picked again: a few tries for a clear spot, else the
        // first one drawn.
        PhysicsWorld& world = PhysicsWorld::Of(runtime);
        for (int attempt = 0; attempt < kDropPlacementAttempts; ++attempt) {
            // Each try takes two draws from the runtime's generator, so one placement uses between
            // 2 and 16 of them, depending on how soon a clear spot turns up.
            const float distance = runtime.GetRandom().Range(lo, hi);
            const float angle = runtime.GetRandom().Range(0.0f, 6.2831853f);
            // The offset lies in the x-y plane and keeps the target's z: distance 1 at a quarter
            // turn (about 1.57) lands one unit along +y.
            const Vec3 candidate = target->Position() + Vec3{std::cos(angle) * distance, std::sin(angle) * distance, 0};
            if (attempt == 0) position = candidate;
            if (!world.OverlapCircle(candidate.xy(), kDropClearance, {LayerMask::Everything(), QueryTriggers::Ignore})) {
                position = candidate;
                break;
            }
        }
    }
    SceneObject* spawned = InstantiatePrefab(runtime, Prefab.name, position, 0.0f);
    if (!spawned) return nullptr;
    // Replaces what the prefab carried with this stack, so a stack of 5 gives a picker holding 5.
    // A prefab without an ItemPicker on its root object is returned as built.
    if (ItemPicker* picker = spawned->GetComponent<ItemPicker>()) {
        picker->Item = Copy();
        picker->Quantity = Quantity;
        picker->ResetQuantity();
    }
    return spawned;
}

// Looked up by name on each call, so the item holds no pointer that could outlive the inventory.
Inventory* InventoryItem::TargetInventory(std::string_view playerID) const {
    return Inventory::Find(TargetInventoryName, playerID);
}

void InventoryItem::Reflect(TypeBuilder<InventoryItem>& t) {
    t.Field("ItemID", &InventoryItem::ItemID);
    t.Field("ItemName", &InventoryItem::ItemName);
    t.Field("ShortDescription", &InventoryItem::ShortDescription);
    t.Field("Description", &InventoryItem::Description);
    t.Field("Icon", &InventoryItem::Icon);
    t.Field("IconColor", &InventoryItem::IconColor);
    t.Field("Quantity", &InventoryItem::Quantity);
    t.Field("MaximumStack", &InventoryItem::MaximumStack);
    t.Field("MaximumQuantity", &InventoryItem::MaximumQuantity);
    t.Field("TargetInventoryName", &InventoryItem::TargetInventoryName);
    t.Field("TargetEquipmentInventoryName", &InventoryItem::TargetEquipmentInventoryName);
    t.Field("Prefab", &InventoryItem::Prefab);
    t.Field("DropProperties", &InventoryItem::DropProperties);
    t.Field("ForceSlotIndex", &InventoryItem::ForceSlotIndex);
    t.Field("TargetIndex", &InventoryItem::TargetIndex);
    t.Field("Usable", &InventoryItem::Usable);
    t.Field("Consumable", &InventoryItem::Consumable);
    t.Field("ConsumeQuantity", &InventoryItem::ConsumeQuantity);
    t.Field("Equippable", &InventoryItem::Equippable);
    t.Field("CanMove", &InventoryItem::CanMove);
    t.Field("CanSwap", &InventoryItem::CanSwap);
    t.Field("CanDrop", &InventoryItem::CanDrop);
}

}  // namespace kep
