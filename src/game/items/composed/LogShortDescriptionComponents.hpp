#pragma once
// Components that write the item record's short description to the log: on use, or as "+..." on
// equip and "-..." on unequip.
#include <memory>
#include <string>

#include "game/items/composed/ItemInterfaces.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class LogShortDescriptionUseComponent : public InventoryItem, public IOverridable {
  public:
    // Replaces the short description of the copy an entry builds.
    class Override : public IOverride {
      public:
        std::string Log;
        IOverridable& Apply(IOverridable& overridable) const override;
        static void Reflect(TypeBuilder<Override>& t);
    };

    bool Use(const std::string& playerID) override;
    [[nodiscard]] std::shared_ptr<InventoryItem> Copy() const override;
    [[nodiscard]] std::shared_ptr<IOverride> NewOverride() const override;
    static void Reflect(TypeBuilder<LogShortDescriptionUseComponent>& t);
};

class LogShortDescriptionEquipComponent : public InventoryItem {
  public:
    bool Equip(const std::string& playerID) override;
    bool UnEquip(const std::string& playerID) override;
    [[nodiscard]] std::shared_ptr<InventoryItem> Copy() const override;
    static void Reflect(TypeBuilder<LogShortDescriptionEquipComponent>& t);
};

}  // namespace kep
