#pragma once
// The flashlight as an item: picking it up gives the player the use of the light.
#include "inventory/InventoryItem.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class FlashLightItem : public InventoryItem {
  public:
    // False when the scene has no flashlight ability.
    bool Pick(const std::string& playerID) override;

    static void Reflect(TypeBuilder<FlashLightItem>& t);
};

}  // namespace kep
