/*
 * Registers the item components with the type registry, each under a text name, in one call.
 */
#include "game/items/ItemTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/items/ActiveItemPicker.hpp"
#include "game/items/InventoryKep.hpp"
#include "game/items/ItemDetails.hpp"
#include "game/items/ItemHUDDisplay.hpp"
#include "game/items/ItemUIDisplayHandler.hpp"
#include "game/items/PermanentInventoryKep.hpp"
#include "game/items/PickupDisplayItem.hpp"
#include "game/items/PickupDisplayer.hpp"
#include "game/items/RemoveItemByIDInventory.hpp"
#include "game/items/StashInventoryHandler.hpp"
#include "game/items/composed/ComposedItemTypes.hpp"

namespace kep {

// The names are plain string literals that match the class names today. Renaming a class does not
// change its registered name, and a new component needs both its include above and a line here.
void RegisterItemTypes(TypeRegistry& registry) {
    registry.Register<InventoryKep>("InventoryKep");
    registry.Register<PermanentInventoryKep>("PermanentInventoryKep");
    registry.Register<RemoveItemByIDInventory>("RemoveItemByIDInventory");
    registry.Register<StashInventoryHandler>("StashInventoryHandler");
    registry.Register<ActiveItemPicker>("ActiveItemPicker");
    registry.Register<PickupDisplayItem>("PickupDisplayItem");
    registry.Register<PickupDisplayer>("PickupDisplayer");
    registry.Register<ItemDetails>("ItemDetails");
    registry.Register<ItemHUDDisplay>("ItemHUDDisplay");
    registry.Register<ItemUIDisplayHandler>("ItemUIDisplayHandler");
    // The composed items keep their own list; calling it here gives the caller both sets.
    RegisterComposedItemTypes(registry);
}

}  // namespace kep
