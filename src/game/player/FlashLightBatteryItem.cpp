/*
 * Refills the flashlight of the player who owns the inventory, after a chain of lookups in which
 * the first missing link returns false before any charge is added.
 */
#include "game/player/FlashLightBatteryItem.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/player/CharacterFlashLightAbility.hpp"
#include "game/player/PlayerItemOwner.hpp"
#include "inventory/Inventory.hpp"

namespace kep {

bool FlashLightBatteryItem::Use(const std::string& playerID) {
    SceneObject* owner = InventoryOwner(*this, playerID);
    if (!owner) return false;
    SceneObject* holder = owner->GetRuntime().Find(FlashInventoryName);
    const Inventory* inventory = holder ? holder->GetComponent<Inventory>() : nullptr;
    if (!inventory) return false;
    // The light must sit on the owner's object itself, whereas the inventory checked for the
    // flashlight item is found by object name.
    CharacterFlashLightAbility* light = owner->GetComponent<CharacterFlashLightAbility>();
    if (!light) return false;
    // One flashlight item is enough; it is only counted here, not consumed.
    if (inventory->QuantityOf(TargetItemName) < 1) return false;
    light->RefillFlashlight(ChargeAmount);
    return true;
}

void FlashLightBatteryItem::Reflect(TypeBuilder<FlashLightBatteryItem>& t) {
    t.Base<InventoryItem>();
    t.Field("ChargeAmount", &FlashLightBatteryItem::ChargeAmount);
    t.Field("FlashInventoryName", &FlashLightBatteryItem::FlashInventoryName);
    t.Field("TargetItemName", &FlashLightBatteryItem::TargetItemName);
}

}  // namespace kep
