#pragma once
// The inventory screens' drag-and-drop with combining in front: an item released on an occupied
// slot first tries the combination table with the item there (a stack of two or more released on
// its own slot tries the pair of itself). A stack of one released on its own slot does nothing, and
// an empty slot of an unrelated inventory takes nothing (only equip and unequip cross inventories).
#include <memory>

#include "inventory/InventoryDragAndDrop.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Combine;

class CombineInventoryDragAndDrop : public InventoryDragAndDrop {
  public:
    std::shared_ptr<const kep::Combine> Combine;

    CombineInventoryDragAndDrop() { _moveToOtherInventories = false; }

    static void Reflect(TypeBuilder<CombineInventoryDragAndDrop>& t);

  protected:
    bool BeforeRules(const DropTarget& target) override;
};

}  // namespace kep
