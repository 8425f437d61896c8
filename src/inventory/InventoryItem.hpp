#pragma once
// An item record: a typed data asset under content/items/<ItemID>.json (looked up by id through
// ItemLibrary). Records loaded from content are shared and read-only; every slot of an inventory
// owns a changeable copy (Copy), whose Quantity is the slot's quantity.
//
// Item classes derive from this and override the item operations; each takes the player id and
// returns whether it acted. The inventory performs the framework's part (consuming a consumable
// only when Use returned true, moving an equipped item only when Equip returned true, ...).
#include <memory>
#include <string>
#include <string_view>

#include "engine/Asset.hpp"
#include "engine/PrefabRef.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Inventory;
class SceneObject;

// Where a dropped item's pick-up lands: at a random distance in [MinimumDistance, MaximumDistance]
// and a random direction around the inventory's target transform, clear of solid colliders when a
// few tries find such a spot.
struct ItemDropSettings {
    float MinimumDistance = 0.5f;
    float MaximumDistance = 1.0f;

    static void Reflect(TypeBuilder<ItemDropSettings>& t);
};

class InventoryItem : public Asset {
  public:
    std::string ItemID;
    std::string ItemName;
    std::string ShortDescription;
    std::string Description;
    // A sprite name; the renderer draws a plain tile in IconColor when it knows no such sprite.
    std::string Icon;
    Color IconColor{0.8f, 0.8f, 0.8f, 1.0f};
    // Units in this stack (in a record: the units a pick-up of it gives by default).
    int Quantity = 1;
    // Units one slot holds.
    int MaximumStack = 1;
    // Units one inventory holds in all.
    int MaximumQuantity = 999;
    std::string TargetInventoryName = "MainInventory";
    std::string TargetEquipmentInventoryName;
    // The pick-up spawned when the item is dropped into the level.
    PrefabRef Prefab;
    ItemDropSettings DropProperties;
    // A pick-up of this item goes into slot TargetIndex when ForceSlotIndex is set.
    bool ForceSlotIndex = false;
    int TargetIndex = 0;
    bool Usable = false;
    bool Consumable = true;
    int ConsumeQuantity = 1;
    bool Equippable = false;
    bool CanMove = true;
    bool CanSwap = true;
    bool CanDrop = true;

    InventoryItem() = default;
    InventoryItem(const InventoryItem&) = default;
    InventoryItem& operator=(const InventoryItem&) = default;
    ~InventoryItem() override = default;

    // The item operations. The defaults act and change nothing.
    virtual bool Pick(const std::string& playerID);
    virtual bool Use(const std::string& playerID);
    virtual bool Equip(const std::string& playerID);
    virtual bool UnEquip(const std::string& playerID);
    virtual bool Swap(const std::string& playerID);
    virtual bool Drop(const std::string& playerID);

    // A changeable copy of this record, of its own class, for a slot to own.
    [[nodiscard]] virtual std::shared_ptr<InventoryItem> Copy() const;

    // The pick-up for this item, placed around `from`'s target transform, carrying a copy of this
    // item and its quantity; null when the item has no Prefab (or it cannot be built).
    virtual SceneObject* SpawnPrefab(const Inventory& from) const;

    // The item's target inventory for `playerID` in the current runtime, or null.
    [[nodiscard]] Inventory* TargetInventory(std::string_view playerID) const;

    // The name shown to players: ItemName, else the id.
    [[nodiscard]] const std::string& DisplayName() const { return ItemName.empty() ? ItemID : ItemName; }

    // No record, or a record without an id: an empty slot.
    [[nodiscard]] static bool IsNull(const InventoryItem* item) { return !item || item->ItemID.empty(); }

    static void Reflect(TypeBuilder<InventoryItem>& t);
};

}  // namespace kep
