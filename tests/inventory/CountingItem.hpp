#pragma once
// An item that counts its equip and unequip calls over all its copies (a slot owns copies).
#include <memory>
#include <string>

#include "inventory/InventoryItem.hpp"

namespace kep::test {

struct EquipCalls {
    int equips = 0;
    int unequips = 0;
};

class CountingItem : public InventoryItem {
  public:
    std::shared_ptr<EquipCalls> calls = std::make_shared<EquipCalls>();
    bool Equip(const std::string&) override { return ++calls->equips, true; }
    bool UnEquip(const std::string&) override { return ++calls->unequips, true; }
    [[nodiscard]] std::shared_ptr<InventoryItem> Copy() const override { return std::make_shared<CountingItem>(*this); }
};

}  // namespace kep::test
