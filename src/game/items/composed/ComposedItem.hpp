#pragma once
// An item whose behaviour is an ordered list of item components (durability, attack, recovery,
// logging): the item operations go to the components in list order, and each item instance owns
// private copies of them, whose state (wear, a rolled damage) travels in inventory saves as JSON.
//
// Designers author the list as entries: a plain `ComponentAuthoring` names a component record; a
// `ComponentAuthoringWithOverride` also carries its own copy of the component's settings, so one
// component record serves many items with different numbers. A component that is itself a composed
// item is flattened into the list (an item may not contain itself, directly or through another).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/items/composed/ItemInterfaces.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class ComponentAuthoring : public Asset {
  public:
    // May be empty: a position without a component.
    std::shared_ptr<const InventoryItem> Component;

    ComponentAuthoring() = default;
    explicit ComponentAuthoring(std::shared_ptr<const InventoryItem> component) : Component(std::move(component)) {}

    // A copy of Component for one item instance (null without one).
    [[nodiscard]] virtual std::shared_ptr<InventoryItem> CreateComponent() const;
    // A new entry of the same kind for the same component.
    [[nodiscard]] virtual std::shared_ptr<ComponentAuthoring> DeepCopy() const;

    static void Reflect(TypeBuilder<ComponentAuthoring>& t);
};

class ComponentAuthoringWithOverride : public ComponentAuthoring {
  public:
    // The entry's values, written into the copy CreateComponent makes.
    std::shared_ptr<const IOverride> Override;

    ComponentAuthoringWithOverride() = default;
    // The component record's current values as the override (the component must be IOverridable).
    explicit ComponentAuthoringWithOverride(const ComponentAuthoring& plain);
    // The same values as `other`, in an override of its own.
    explicit ComponentAuthoringWithOverride(const ComponentAuthoringWithOverride& other);

    [[nodiscard]] std::shared_ptr<IOverride> NewOverride() const;
    [[nodiscard]] std::shared_ptr<InventoryItem> CreateComponent() const override;
    [[nodiscard]] std::shared_ptr<ComponentAuthoring> DeepCopy() const override;

    static void Reflect(TypeBuilder<ComponentAuthoringWithOverride>& t);
};

// The JSON shape of a composed item's state: per position the component's record name and its own
// Save() text (empty when it saves nothing or the position has no component).
struct SerializedComposedItem {
    std::vector<std::string> Components;
    std::vector<std::string> ComponentsSaveData;

    [[nodiscard]] std::string ToJson() const;
    // A fresh record from `json`; nothing (and why) when the text is not such an object. A missing
    // "ComponentsSaveData" reads as empty; a missing "Components" does not fit.
    [[nodiscard]] static std::optional<SerializedComposedItem> FromJson(const std::string& json, std::string& why);
};

class ComposedItem : public InventoryItem, public IJsonSerializable, public IInitializable {
  public:
    using Entries = std::vector<std::shared_ptr<const ComponentAuthoring>>;

    Entries ComponentsAuthoring;
    // This instance's own component copies (null positions have no component); none until first
    // needed. Built lazily on definitions too, hence mutable.
    mutable std::optional<std::vector<std::shared_ptr<InventoryItem>>> Components;

    bool Pick(const std::string& playerID) override;
    bool Use(const std::string& playerID) override;
    bool Equip(const std::string& playerID) override;
    bool UnEquip(const std::string& playerID) override;
    bool Swap(const std::string& playerID) override;
    bool Drop(const std::string& playerID) override;

    // Every instance owns copies of its components; using one never changes another.
    [[nodiscard]] std::shared_ptr<InventoryItem> Copy() const override;
    // The pick-up carries a copy of this instance with its components marked as prepared, so a
    // rolled damage survives a drop and a pick-up.
    SceneObject* SpawnPrefab(const Inventory& from) const override;

    void Initialize() override;
    void Initialized() override;
    [[nodiscard]] std::string Save() const override;
    void Load(const std::string& json) override;

    // Builds Components from the entries (normalised) when there are none.
    const std::vector<std::shared_ptr<InventoryItem>>& BuildComponents() const;
    // The first component of class T, or null.
    template <class T>
    [[nodiscard]] std::shared_ptr<T> FindComponent() const {
        for (const auto& c : BuildComponents())
            if (auto typed = std::dynamic_pointer_cast<T>(c)) return typed;
        return nullptr;
    }

    // Normalises the entries in place (plain or with override as the component allows, nested
    // composed items flattened) and drops the built components. An item that contains itself is
    // refused: false, the entries unchanged, and the error (naming the item) logged and in *error.
    bool NormalizeAuthoring(std::string* error = nullptr);
    // The normalised form of `entries` of `owner`, or none (and why) when they lead back to a
    // composed item already being expanded.
    [[nodiscard]] static std::optional<Entries> Normalized(const Entries& entries, const ComposedItem& owner,
                                                           std::string* error = nullptr);

    // A component's record name: the name its record was saved under.
    [[nodiscard]] static std::string RecordName(const InventoryItem& component);

    static void Reflect(TypeBuilder<ComposedItem>& t);
};

}  // namespace kep
