/*
 * Resolves an item and a player id in two lookups, item to inventory and inventory to transform,
 * stopping with null when either fails.
 */
#include "game/player/PlayerItemOwner.hpp"

#include "engine/Transform.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

SceneObject* InventoryOwner(const InventoryItem& item, const std::string& playerID) {
    Inventory* inventory = item.TargetInventory(playerID);
    if (!inventory) return nullptr;
    Transform* target = inventory->FindTargetTransform();
    return target ? &target->GetObject() : nullptr;
}

}  // namespace kep
