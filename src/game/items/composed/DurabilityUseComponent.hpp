#pragma once
// Wears an item out: each use costs DurabilityLostPerUse of a durability that starts at 1. At (about)
// zero the use fails, the item is "empty" or, with RemoveItemWhenEmpty, "broke" and loses one unit
// from its slot. Every further use of an empty item fails again.
#include <memory>
#include <string>

#include "game/items/composed/ItemInterfaces.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class ComposedItem;

class DurabilityUseComponent : public InventoryItem, public IJsonSerializable, public IOverridable {
  public:
    // The override and the saved shape.
    class SerializedComponent : public IOverride {
      public:
        float Durability = 1.0f;
        float DurabilityLostPerUse = 0.2f;
        bool RemoveItemWhenEmpty = false;

        IOverridable& Apply(IOverridable& overridable) const override;
        static void Reflect(TypeBuilder<SerializedComponent>& t);
    };

    float DurabilityLostPerUse = 0.2f;
    bool RemoveItemWhenEmpty = false;
    // 1 new, 0 worn out; changed by use and by loading a save only.
    float Durability = 1.0f;

    bool Use(const std::string& playerID) override;
    [[nodiscard]] std::shared_ptr<InventoryItem> Copy() const override;
    [[nodiscard]] std::string Save() const override;
    void Load(const std::string& json) override;
    [[nodiscard]] std::shared_ptr<IOverride> NewOverride() const override;

    static void Reflect(TypeBuilder<DurabilityUseComponent>& t);

  private:
    void OnEmpty();
};

}  // namespace kep
