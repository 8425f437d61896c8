#pragma once
// An inventory whose removal by item id takes the quantity from the slots holding it in slot
// order, one after another.
#include "inventory/Inventory.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class RemoveItemByIDInventory : public Inventory {
  public:
    bool RemoveItem(int index, int quantity) override;
    int RemoveItemByID(std::string_view itemID, int quantityToRemove) override;

    static void Reflect(TypeBuilder<RemoveItemByIDInventory>& t);
};

}  // namespace kep
