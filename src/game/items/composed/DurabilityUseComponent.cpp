/*
 * Wears an item down with use and reacts when nothing is left. Use subtracts the loss and, at
 * empty, calls OnEmpty, which searches the inventories for the item holding this component. The
 * same three values travel through overrides and through the saved JSON, and Load ends in the
 * override's Apply.
 */
#include "game/items/composed/DurabilityUseComponent.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/items/composed/ComponentJson.hpp"
#include "game/items/composed/ComposedItem.hpp"
#include "inventory/Inventory.hpp"

namespace kep {

IOverridable& DurabilityUseComponent::SerializedComponent::Apply(IOverridable& overridable) const {
    // Another kind of component fails the cast and is returned unchanged.
    if (auto* component = dynamic_cast<DurabilityUseComponent*>(&overridable)) {
        component->Durability = Durability;
        component->DurabilityLostPerUse = DurabilityLostPerUse;
        component->RemoveItemWhenEmpty = RemoveItemWhenEmpty;
    }
    return overridable;
}

void DurabilityUseComponent::SerializedComponent::Reflect(TypeBuilder<SerializedComponent>& t) {
    t.Field("Durability", &SerializedComponent::Durability);
    t.Field("DurabilityLostPerUse", &SerializedComponent::DurabilityLostPerUse);
    t.Field("RemoveItemWhenEmpty", &SerializedComponent::RemoveItemWhenEmpty);
}

bool DurabilityUseComponent::Use(const std::string&) {
    Durability -= DurabilityLostPerUse;
    // With 1.0 and a loss of 0.25, three uses return true and the fourth reaches 0 and returns
    // false. Repeated float subtraction can leave a tiny remainder, so 0.0001 or less counts as
    // empty.
    if (Durability > 0.0001f) return true;
    Durability = 0.0f;
    OnEmpty();
    return false;
}

void DurabilityUseComponent::OnEmpty() {
    Runtime* runtime = Runtime::Current();
    if (!runtime) return;
    // The component keeps no link to its owner, so the owner is found by searching.
    for (Inventory* inventory : Inventory::All(*runtime)) {
        for (int i = 0; i < inventory->Size(); ++i) {
            const auto* item = dynamic_cast<const ComposedItem*>(inventory->Item(i));
            // Reads Components directly because BuildComponents would create copies just for the
            // search; an item with none built cannot hold this component.
            if (!item || !item->Components) continue;
            const auto& list = *item->Components;
            // Compares addresses, not values, so an equal component in another slot is not
            // mistaken for this one.
            if (std::none_of(list.begin(), list.end(), [&](const auto& c) { return c.get() == this; })) continue;
            Log::Info(item->DisplayName() + (RemoveItemWhenEmpty ? " broke" : " is empty"));
            // Removing the item may release this component, so no member may be read after this;
            // Use only returns false afterwards.
            if (RemoveItemWhenEmpty) inventory->RemoveItem(i, 1);
            return;
        }
    }
}

std::shared_ptr<InventoryItem> DurabilityUseComponent::Copy() const {
    return std::make_shared<DurabilityUseComponent>(*this);
}

std::string DurabilityUseComponent::Save() const {
    Json out = Json::object();
    out["Durability"] = Durability;
    out["DurabilityLostPerUse"] = DurabilityLostPerUse;
    out["RemoveItemWhenEmpty"] = RemoveItemWhenEmpty;
    return out.dump();
}

void DurabilityUseComponent::Load(const std::string& json) {
    std::string why;
    const std::optional<Json> object = component_json::ParseObject(json, why);
    // Values are read into a temporary that starts from the current ones and is applied only after
    // all three reads succeed, so a bad last field cannot leave the component half loaded.
    SerializedComponent fresh;
    fresh.Durability = Durability;
    fresh.DurabilityLostPerUse = DurabilityLostPerUse;
    fresh.RemoveItemWhenEmpty = RemoveItemWhenEmpty;
    if (!object || !component_json::ReadNumber(*object, "Durability", fresh.Durability, why) ||
        !component_json::ReadNumber(*object, "DurabilityLostPerUse", fresh.DurabilityLostPerUse, why) ||
        !component_json::ReadBool(*object, "RemoveItemWhenEmpty", fresh.RemoveItemWhenEmpty, why)) {
        Log::Warning("Saved durability of " + DisplayName() + " refused (" + why + "); it keeps its own values");
        return;
    }
    fresh.Apply(*this);
}

std::shared_ptr<IOverride> DurabilityUseComponent::NewOverride() const {
    auto snapshot = std::make_shared<SerializedComponent>();
    snapshot->Durability = Durability;
    snapshot->DurabilityLostPerUse = DurabilityLostPerUse;
    snapshot->RemoveItemWhenEmpty = RemoveItemWhenEmpty;
    return snapshot;
}

void DurabilityUseComponent::Reflect(TypeBuilder<DurabilityUseComponent>& t) {
    t.Base<InventoryItem>();
    t.Field("DurabilityLostPerUse", &DurabilityUseComponent::DurabilityLostPerUse);
    t.Field("RemoveItemWhenEmpty", &DurabilityUseComponent::RemoveItemWhenEmpty);
}

}  // namespace kep
