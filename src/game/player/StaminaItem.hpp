#pragma once
// A stamina drink: using it gives StaminaBonus to the CharacterStamina on the player its target
// inventory belongs to. Consumable, one unit a use; a use that gave nothing is not consumed.
#include "inventory/InventoryItem.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class StaminaItem : public InventoryItem {
  public:
    float StaminaBonus = 0.0f;

    // False when the target inventory has no player or the player has no stamina.
    bool Use(const std::string& playerID) override;

    static void Reflect(TypeBuilder<StaminaItem>& t);
};

}  // namespace kep
