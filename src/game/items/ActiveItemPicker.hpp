#pragma once
// A pick-up for the one-slot active-item inventory (its item's target inventory, "ActiveItemInventory"
// for player "Player1" in the shipped items): when that slot is taken, touching the pick-up drops
// the held item into the level and leaves this pick-up where it is, to be taken on the next contact.
#include "inventory/ItemPicker.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class InventorySlot;

class ActiveItemPicker : public ItemPicker {
  public:
    static constexpr const char* DisplayObjectName = "ActiveItemInventoryDisplay";

    using ItemPicker::Pick;
    void Pick(const std::string& targetInventoryName, const std::string& playerID) override;

    // The slot display: the first child of the first child of "ActiveItemInventoryDisplay"; null
    // when any of them is missing.
    [[nodiscard]] InventorySlot* FindSlotDisplay() const;

    static void Reflect(TypeBuilder<ActiveItemPicker>& t);
};

}  // namespace kep
