#pragma once
// An attack whose damage is rolled once per item, when the item first enters an inventory, within
// DamageRange (x and y in either order, both ends included); each use logs the attack.
#include <memory>
#include <string>

#include "engine/Vec.hpp"
#include "game/items/composed/ItemInterfaces.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class RandomizedDamageAttackUseComponent : public InventoryItem,
                                           public IJsonSerializable,
                                           public IInitializable,
                                           public IOverridable {
  public:
    class SerializedComponent : public IOverride {
      public:
        float Damage = 0.0f;
        Vec2 DamageRange{10.0f, 50.0f};

        IOverridable& Apply(IOverridable& overridable) const override;
        static void Reflect(TypeBuilder<SerializedComponent>& t);
    };

    // x is shown as "Min", y as "Max".
    Vec2 DamageRange{10.0f, 50.0f};
    // The rolled damage.
    float Damage = 0.0f;

    bool Use(const std::string& playerID) override;
    [[nodiscard]] std::shared_ptr<InventoryItem> Copy() const override;
    void Initialize() override;
    void Initialized() override { _initialized = true; }
    [[nodiscard]] bool IsInitialized() const { return _initialized; }
    [[nodiscard]] std::string Save() const override;
    void Load(const std::string& json) override;
    [[nodiscard]] std::shared_ptr<IOverride> NewOverride() const override;

    // The damage as a whole number (truncated toward zero), as the attack reports it.
    [[nodiscard]] int WholeDamage() const;

    static void Reflect(TypeBuilder<RandomizedDamageAttackUseComponent>& t);

  private:
    // Copies carry the mark: a pick-up hands the inventory a copy of what it carries, and a dropped
    // item must keep its roll when picked up again.
    bool _initialized = false;
};

}  // namespace kep
