/*
 * Introduces the inventory layer to the engine: its enum, structs and component types go into the
 * given TypeRegistry. The same call hooks up two things outside that registry, the item content
 * checks and the pair of callbacks through which CharacterInventory counts and uses items. Those
 * callbacks look the inventory up by name and player on every call, so no inventory pointer
 * outlives a call.
 */
#include "inventory/InventoryTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterInventory.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryDisplay.hpp"
#include "inventory/InventoryDoubleClick.hpp"
#include "inventory/InventoryDragAndDrop.hpp"
#include "inventory/InventoryInputManager.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/ItemContentCheck.hpp"
#include "inventory/InventorySlot.hpp"
#include "inventory/ItemPicker.hpp"

namespace kep {

// The quoted names are handed over separately from the members, so renaming a member leaves its
// registered name unchanged until the string is edited too.
void ItemDropSettings::Reflect(TypeBuilder<ItemDropSettings>& t) {
    t.Field("MinimumDistance", &ItemDropSettings::MinimumDistance);
    t.Field("MaximumDistance", &ItemDropSettings::MaximumDistance);
}

void InventoryStartItem::Reflect(TypeBuilder<InventoryStartItem>& t) {
    t.Field("Item", &InventoryStartItem::Item);
    t.Field("Quantity", &InventoryStartItem::Quantity);
}

void RegisterInventoryTypes(TypeRegistry& registry) {
    // Repeating this call is harmless, because the checks are added once however often types are
    // registered.
    AddItemContentChecks();
    // The character ability finds its inventories through this layer.
    CharacterInventory::SetAccess(
        {[](const CharacterInventory& self, const std::string& name, const std::string& itemId) {
             // A missing inventory counts as holding 0 units, so the ability cannot tell it from
             // an empty one.
             const Inventory* inventory = Inventory::Find(self.GetRuntime(), name, self.PlayerID());
             return inventory ? inventory->QuantityOf(itemId) : 0;
         },
         [](CharacterInventory& self, const std::string& name, const std::string& itemId) {
             Inventory* inventory = Inventory::Find(self.GetRuntime(), name, self.PlayerID());
             // The string_view picks the overload that uses an item by its id; InventorySlot calls
             // the one that takes a slot index.
             return inventory && inventory->UseItem(std::string_view(itemId));
         }});
    registry.Enum<InventoryTypes>("InventoryTypes",
                                  {{"Main", InventoryTypes::Main}, {"Equipment", InventoryTypes::Equipment}});
    registry.Struct<ItemDropSettings>("ItemDropSettings");
    registry.Register<InventoryItem>("InventoryItem");
    registry.Struct<InventoryStartItem>("InventoryStartItem");
    registry.Register<Inventory>("Inventory");
    registry.Register<ItemPicker>("ItemPicker");
    registry.Register<InventorySlot>("InventorySlot");
    registry.Register<InventoryDisplay>("InventoryDisplay");
    registry.Register<InventoryInputManager>("InventoryInputManager");
    registry.Register<InventoryDragAndDrop>("InventoryDragAndDrop");
    registry.Register<InventoryDoubleClick>("InventoryDoubleClick");
}

}  // namespace kep
