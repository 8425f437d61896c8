#pragma once
// Recovery effects of a composed item's use. They report what they would restore in the log and
// change no health or mana value themselves.
#include <memory>
#include <string>

#include "game/items/composed/ItemInterfaces.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class RecoverHealthComponent : public InventoryItem, public IOverridable {
  public:
    class SerializedComponent : public IOverride {
      public:
        float Health = 0.0f;
        IOverridable& Apply(IOverridable& overridable) const override;
        static void Reflect(TypeBuilder<SerializedComponent>& t);
    };

    float Health = 0.0f;

    bool Use(const std::string& playerID) override;
    [[nodiscard]] std::shared_ptr<InventoryItem> Copy() const override;
    [[nodiscard]] std::shared_ptr<IOverride> NewOverride() const override;
    static void Reflect(TypeBuilder<RecoverHealthComponent>& t);
};

class RecoverManaComponent : public InventoryItem, public IOverridable {
  public:
    class SerializedComponent : public IOverride {
      public:
        float Mana = 0.0f;
        IOverridable& Apply(IOverridable& overridable) const override;
        static void Reflect(TypeBuilder<SerializedComponent>& t);
    };

    float Mana = 0.0f;

    bool Use(const std::string& playerID) override;
    [[nodiscard]] std::shared_ptr<InventoryItem> Copy() const override;
    [[nodiscard]] std::shared_ptr<IOverride> NewOverride() const override;
    static void Reflect(TypeBuilder<RecoverManaComponent>& t);
};

// A number as the log shows it: truncated toward zero (0 for what is no number).
[[nodiscard]] long long WholeNumberForLog(float value);

}  // namespace kep
