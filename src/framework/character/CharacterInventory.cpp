#include "framework/character/CharacterInventory.hpp"

#include "engine/TypeRegistry.hpp"

namespace kep {

void CharacterInventory::Reflect(TypeBuilder<CharacterInventory>& t) {
    t.Base<CharacterAbility>();
    t.Field("MainInventoryName", &CharacterInventory::MainInventoryName);
    t.Field("WeaponInventoryName", &CharacterInventory::WeaponInventoryName);
    t.Field("EquipmentInventoryName", &CharacterInventory::EquipmentInventoryName);
}

int CharacterInventory::ItemQuantity(const std::string& /*itemId*/) const {
    return 0;
}

bool CharacterInventory::UseItem(const std::string& /*itemId*/) {
    return false;
}

}  // namespace kep
