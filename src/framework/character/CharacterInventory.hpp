#pragma once
// The character's inventory ability: binds a character to its inventories by name (main,
// equipment, weapon, hot bar), all found with the character's PlayerID. The inventories live in the
// inventory layer, which sits above this one and installs how they are reached (SetAccess); until
// it does, item queries answer none.
#include <string>
#include <string_view>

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
    // The inventory whose first slots the heads-up display's hot bar shows.
    std::string HotbarInventoryName = "MainInventory";

    // The character's PlayerID ("Player1" without a character).
    [[nodiscard]] std::string PlayerID() const;

    // Units of `itemId` in the main inventory.
    [[nodiscard]] virtual int ItemQuantity(const std::string& itemId) const;
    // Uses one unit of `itemId` from the main inventory; false when there is none.
    virtual bool UseItem(const std::string& itemId);

    // How the ability reaches an inventory named `inventoryName` of its PlayerID.
    struct Access {
        int (*quantity)(const CharacterInventory& self, const std::string& inventoryName,
                        const std::string& itemId) = nullptr;
        bool (*use)(CharacterInventory& self, const std::string& inventoryName, const std::string& itemId) = nullptr;
    };
    static void SetAccess(Access access);
};

}  // namespace kep
