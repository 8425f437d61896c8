#pragma once
// The small interfaces composed items and their components implement. A component is an item record
// of its own class; it opts into saving its state, preparing it on entering an inventory, and having
// its settings overridden per composed item by deriving from these.
#include <memory>
#include <string>

#include "engine/Asset.hpp"

namespace kep {

// Run-time state that travels inside inventory saves as a JSON text.
class IJsonSerializable {
  public:
    virtual ~IJsonSerializable() = default;
    [[nodiscard]] virtual std::string Save() const = 0;
    // Restores from a text Save wrote. A text that does not fit leaves the state as it was (and says
    // so in the log); members missing from it keep their current values.
    virtual void Load(const std::string& json) = 0;
};

// State prepared once, when an item first enters an inventory.
class IInitializable {
  public:
    virtual ~IInitializable() = default;
    // Prepares the state unless Initialized was called since the record was made.
    virtual void Initialize() = 0;
    // Marks the state as prepared, so a later Initialize keeps it.
    virtual void Initialized() = 0;
};

class IOverridable;

// One entry's overriding values: a record of its own (written inline in item data) that writes
// them into a component.
class IOverride : public Asset {
  public:
    // Writes the values into `overridable` (which must be of the class this override was made for;
    // another class is left alone) and returns it.
    virtual IOverridable& Apply(IOverridable& overridable) const = 0;

  protected:
    IOverride() = default;
    IOverride(const IOverride&) = default;
    IOverride& operator=(const IOverride&) = default;
};

// A component whose settings a composed item may override per entry.
class IOverridable {
  public:
    virtual ~IOverridable() = default;
    // An override holding this component's current overridable values.
    [[nodiscard]] virtual std::shared_ptr<IOverride> NewOverride() const = 0;
    IOverridable& WithOverride(const IOverride& override) { return override.Apply(*this); }
};

}  // namespace kep
