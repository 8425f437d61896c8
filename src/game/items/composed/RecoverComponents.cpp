/*
 * Reports health and mana recovery as whole numbers in the log. The two components follow one
 * pattern: a reflected float amount, a Use that logs it and succeeds, and an override that
 * snapshots the amount or writes it into a component of the same class. WholeNumberForLog does the
 * rounding for both.
 */
#include "game/items/composed/RecoverComponents.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Log.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {

long long WholeNumberForLog(float value) {
    if (!std::isfinite(value)) return 0;
    // Converting a float beyond the integer's range is undefined, so the value is first held to
    // limits just inside those of a 64-bit long long. For example, 12.7 becomes 12, -3.9 becomes
    // -3 and 1e30 becomes 9000000000000000000.
    return static_cast<long long>(std::clamp(static_cast<double>(value), -9.0e18, 9.0e18));
}

IOverridable& RecoverHealthComponent::SerializedComponent::Apply(IOverridable& overridable) const {
    if (auto* component = dynamic_cast<RecoverHealthComponent*>(&overridable)) component->Health = Health;
    return overridable;
}

void RecoverHealthComponent::SerializedComponent::Reflect(TypeBuilder<SerializedComponent>& t) {
    t.Field("Health", &SerializedComponent::Health);
}

bool RecoverHealthComponent::Use(const std::string&) {
    Log::Info("Recovered " + std::to_string(WholeNumberForLog(Health)) + " HP");
    return true;
}

std::shared_ptr<InventoryItem> RecoverHealthComponent::Copy() const {
    return std::make_shared<RecoverHealthComponent>(*this);
}

std::shared_ptr<IOverride> RecoverHealthComponent::NewOverride() const {
    auto snapshot = std::make_shared<SerializedComponent>();
    // Taken from the live component, so the snapshot includes any override already applied to it.
    snapshot->Health = Health;
    return snapshot;
}

void RecoverHealthComponent::Reflect(TypeBuilder<RecoverHealthComponent>& t) {
    t.Base<InventoryItem>();
    t.Field("Health", &RecoverHealthComponent::Health);
}

IOverridable& RecoverManaComponent::SerializedComponent::Apply(IOverridable& overridable) const {
    // The cast tells the two kinds apart: a mana override applied to a health component leaves it
    // unchanged.
    if (auto* component = dynamic_cast<RecoverManaComponent*>(&overridable)) component->Mana = Mana;
    return overridable;
}

void RecoverManaComponent::SerializedComponent::Reflect(TypeBuilder<SerializedComponent>& t) {
    t.Field("Mana", &SerializedComponent::Mana);
}

bool RecoverManaComponent::Use(const std::string&) {
    // Only the text is rounded; Mana itself keeps its fraction.
    Log::Info("Recovered " + std::to_string(WholeNumberForLog(Mana)) + " MP");
    return true;
}

std::shared_ptr<InventoryItem> RecoverManaComponent::Copy() const {
    return std::make_shared<RecoverManaComponent>(*this);
}

std::shared_ptr<IOverride> RecoverManaComponent::NewOverride() const {
    auto snapshot = std::make_shared<SerializedComponent>();
    snapshot->Mana = Mana;
    return snapshot;
}

void RecoverManaComponent::Reflect(TypeBuilder<RecoverManaComponent>& t) {
    t.Base<InventoryItem>();
    t.Field("Mana", &RecoverManaComponent::Mana);
}

}  // namespace kep
