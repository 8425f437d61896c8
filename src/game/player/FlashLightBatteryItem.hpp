#pragma once
// A battery for the flashlight: using it adds ChargeAmount to the charge of the player's flashlight,
// provided the flashlight item (TargetItemName) is held in the inventory on the active object named
// FlashInventoryName. Otherwise the use is refused and the battery kept.
#include "inventory/InventoryItem.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class FlashLightBatteryItem : public InventoryItem {
  public:
    float ChargeAmount = 600.0f;
    std::string FlashInventoryName = "Name here";
    std::string TargetItemName;

    bool Use(const std::string& playerID) override;

    static void Reflect(TypeBuilder<FlashLightBatteryItem>& t);
};

}  // namespace kep
