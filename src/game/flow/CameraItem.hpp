#pragma once
// The camera: photo spots look for it in the main inventory and use it, which consumes nothing.
#include "inventory/InventoryItem.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class CameraItem : public InventoryItem {
  public:
    static void Reflect(TypeBuilder<CameraItem>& t);

    float CameraBonus = 0.0f;

    bool Use(const std::string& playerID) override;
};

}  // namespace kep
