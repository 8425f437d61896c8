#pragma once
// The character's inventory ability: the names of the inventories it works with (inventories are
// found by object name and the character's PlayerID). The inventory layer supplies the
// inventories themselves; until then this ability holds no items, so item queries answer none.
#include <string>

#include "framework/character/CharacterAbility.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class CharacterInventory : public CharacterAbility {
  public:
    static void Reflect(TypeBuilder<CharacterInventory>& t);

    std::string MainInventoryName = "MainInventory";
    std::string WeaponInventoryName;
    std::string EquipmentInventoryName;

    // Units of `itemId` in the main inventory.
    [[nodiscard]] virtual int ItemQuantity(const std::string& itemId) const;
    // Uses one unit of `itemId` from the main inventory; false when there is none.
    virtual bool UseItem(const std::string& itemId);
};

}  // namespace kep
