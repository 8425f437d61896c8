#include "inventory/InventoryTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/ItemPicker.hpp"

namespace kep {

void ItemDropSettings::Reflect(TypeBuilder<ItemDropSettings>& t) {
    t.Field("MinimumDistance", &ItemDropSettings::MinimumDistance);
    t.Field("MaximumDistance", &ItemDropSettings::MaximumDistance);
}

void InventoryStartItem::Reflect(TypeBuilder<InventoryStartItem>& t) {
    t.Field("Item", &InventoryStartItem::Item);
    t.Field("Quantity", &InventoryStartItem::Quantity);
}

void RegisterInventoryTypes(TypeRegistry& registry) {
    registry.Enum<InventoryTypes>("InventoryTypes",
                                  {{"Main", InventoryTypes::Main}, {"Equipment", InventoryTypes::Equipment}});
    registry.Struct<ItemDropSettings>("ItemDropSettings");
    registry.Register<InventoryItem>("InventoryItem");
    registry.Struct<InventoryStartItem>("InventoryStartItem");
    registry.Register<Inventory>("Inventory");
    registry.Register<ItemPicker>("ItemPicker");
}

}  // namespace kep
