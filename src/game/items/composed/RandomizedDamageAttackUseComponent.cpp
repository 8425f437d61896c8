/*
 * Rolls a damage value for an attack item, keeps it through copies and saves, and logs it on use.
 * Initialize draws Damage from DamageRange unless the record is already marked by Initialized.
 * Save and Load carry both values as JSON, while overrides carry them between records through
 * SerializedComponent, which Load also uses as its scratch space.
 */
#include "game/items/composed/RandomizedDamageAttackUseComponent.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/items/composed/ComponentJson.hpp"

namespace kep {
namespace {

// Damage must stay a whole number the attack can report.
constexpr double kLowestDamage = static_cast<double>(std::numeric_limits<int>::min());
constexpr double kHighestDamage = static_cast<double>(std::numeric_limits<int>::max());

}  // namespace

IOverridable& RandomizedDamageAttackUseComponent::SerializedComponent::Apply(IOverridable& overridable) const {
    if (auto* component = dynamic_cast<RandomizedDamageAttackUseComponent*>(&overridable)) {
        component->Damage = Damage;
        component->DamageRange = DamageRange;
    }
    return overridable;
}

void RandomizedDamageAttackUseComponent::SerializedComponent::Reflect(TypeBuilder<SerializedComponent>& t) {
    t.Field("Damage", &SerializedComponent::Damage);
    t.Field("DamageRange", &SerializedComponent::DamageRange);
}

bool RandomizedDamageAttackUseComponent::Use(const std::string&) {
    Log::Info("Performed an attack for " + std::to_string(WholeDamage()) + " damage");
    return true;
}

int RandomizedDamageAttackUseComponent::WholeDamage() const {
    if (!std::isfinite(Damage)) return 0;
    // The clamp runs in double because float cannot hold the largest int exactly, and converting a
    // value outside int's range is undefined. A damage of 37.9 reports 37, -2.5 reports -2, and
    // 1e12 reports 2147483647.
    return static_cast<int>(std::clamp(static_cast<double>(Damage), kLowestDamage, kHighestDamage));
}

std::shared_ptr<InventoryItem> RandomizedDamageAttackUseComponent::Copy() const {
    return std::make_shared<RandomizedDamageAttackUseComponent>(*this);
}

void RandomizedDamageAttackUseComponent::Initialize() {
    // The mark is set only by Initialized, not here, so calling Initialize twice without it rolls
    // twice.
    if (_initialized) return;
    // Ordered, so a range written high to low rolls within it too.
    const auto [lo, hi] = std::minmax(DamageRange.x, DamageRange.y);
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        Log::Warning("Damage range of " + DisplayName() + " is not a pair of numbers; the damage stays " +
                     std::to_string(WholeDamage()));
        return;
    }
    Runtime* runtime = Runtime::Current();
    // Used only when no runtime is current, so a roll still happens without the shared generator.
    Random fallback;
    Random& random = runtime ? runtime->GetRandom() : fallback;
    // The clamp keeps the result inside the range whatever rounding the generator does: a
    // DamageRange of (50, 10) gives lo 10 and hi 50.
    Damage = std::clamp(random.Range(lo, hi), lo, hi);
}

std::string RandomizedDamageAttackUseComponent::Save() const {
    Json out = Json::object();
    out["Damage"] = Damage;
    out["DamageRange"] = Json::object({{"x", DamageRange.x}, {"y", DamageRange.y}});
    return out.dump();
}

void RandomizedDamageAttackUseComponent::Load(const std::string& json) {
    std::string why;
    const std::optional<Json> object = component_json::ParseObject(json, why);
    // Reading goes into a scratch record seeded with the current values. A missing member
    // therefore keeps its value, and a failure halfway, such as a good x with a bad y, changes
    // nothing in the component.
    SerializedComponent fresh;
    fresh.Damage = Damage;
    fresh.DamageRange = DamageRange;
    // Only Damage is held to the int limits; the range's ends are read without them.
    bool ok = object && component_json::ReadNumber(*object, "Damage", fresh.Damage, why, kLowestDamage, kHighestDamage);
    if (ok) {
        if (const auto range = object->find("DamageRange"); range != object->end()) {
            ok = range->is_object() && component_json::ReadNumber(*range, "x", fresh.DamageRange.x, why) &&
                 component_json::ReadNumber(*range, "y", fresh.DamageRange.y, why);
            // The number reader never ran in this case, so the reason for the log has to be set
            // here.
            if (!range->is_object()) why = "\"DamageRange\" is not an object";
        }
    }
    if (!ok) {
        Log::Warning("Saved damage of " + DisplayName() + " refused (" + why + "); it keeps its own values");
        return;
    }
    fresh.Apply(*this);
}

std::shared_ptr<IOverride> RandomizedDamageAttackUseComponent::NewOverride() const {
    auto snapshot = std::make_shared<SerializedComponent>();
    snapshot->Damage = Damage;
    snapshot->DamageRange = DamageRange;
    return snapshot;
}

void RandomizedDamageAttackUseComponent::Reflect(TypeBuilder<RandomizedDamageAttackUseComponent>& t) {
    t.Base<InventoryItem>();
    // Damage is left out because it is normally rolled, though an override can still carry it.
    t.Field("DamageRange", &RandomizedDamageAttackUseComponent::DamageRange);
}

}  // namespace kep
