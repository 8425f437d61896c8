/*
 * Forwards item queries to a pair of function pointers held once for all instances, passing along
 * the ability, its main inventory's name and the item id.
 */
#include "framework/character/CharacterInventory.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"

namespace kep {
namespace {
// Built on first use, so SetAccess may run even during another source file's static
// initialisation.
CharacterInventory::Access& TheAccess() {
    static CharacterInventory::Access access;
    return access;
}
}  // namespace

void CharacterInventory::Reflect(TypeBuilder<CharacterInventory>& t) {
    t.Base<CharacterAbility>();
    t.Field("MainInventoryName", &CharacterInventory::MainInventoryName);
    t.Field("WeaponInventoryName", &CharacterInventory::WeaponInventoryName);
    t.Field("EquipmentInventoryName", &CharacterInventory::EquipmentInventoryName);
    t.Field("HotbarInventoryName", &CharacterInventory::HotbarInventoryName);
}

void CharacterInventory::SetAccess(Access access) { TheAccess() = access; }

std::string CharacterInventory::PlayerID() const {
    // Searched on each call instead of using _character, so it also answers before the ability is
    // initialised.
    if (const Character* character = GetObject().GetComponentInParent<Character>(true)) return character->PlayerID;
    return "Player1";
}

int CharacterInventory::ItemQuantity(const std::string& itemId) const {
    const Access& access = TheAccess();
    // A pointer left null reads as zero units here and as a failed use in UseItem.
    return access.quantity ? access.quantity(*this, MainInventoryName, itemId) : 0;
}

bool CharacterInventory::UseItem(const std::string& itemId) {
    const Access& access = TheAccess();
    return access.use && access.use(*this, MainInventoryName, itemId);
}

}  // namespace kep
