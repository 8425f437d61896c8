/*
 * Finds a character's inventory ability and, through the inventory name and player id kept there,
 * the main inventory in the character's runtime.
 */
#include "game/facility/FacilityUser.hpp"

#include "framework/character/Character.hpp"
#include "framework/character/CharacterInventory.hpp"
#include "inventory/Inventory.hpp"

namespace kep {

bool HasInventoryAbility(Character& character) {
    return character.FindAbility<CharacterInventory>() != nullptr;
}

Inventory* MainInventoryOf(Character& character) {
    CharacterInventory* ability = character.FindAbility<CharacterInventory>();
    // Tested first because the name and player id are read from the ability.
    if (!ability) return nullptr;
    return Inventory::Find(character.GetRuntime(), ability->MainInventoryName, ability->PlayerID());
}

}  // namespace kep
