#pragma once
// An inventory slot that shows a durability bar under items that wear out: the bar follows the
// item's first durability component, and hides for every other item (and for empty slots). A slot
// without a bar set in data builds one of its own near its lower edge.
#include "engine/Object.hpp"
#include "inventory/InventorySlot.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class DurabilityBar;

class ComposedItemInventorySlot : public InventorySlot {
  public:
    Ref<kep::DurabilityBar> DurabilityBar;

    void DrawIcon(const InventoryItem* item, int index) override;

    static void Reflect(TypeBuilder<ComposedItemInventorySlot>& t);

  private:
    void BuildBar();
    bool _built = false;
};

}  // namespace kep
