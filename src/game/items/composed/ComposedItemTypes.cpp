/*
 * Makes the composed item classes known to the type registry, each under a fixed string name, and
 * then adds their content check. Entries, components, component overrides, the inventory, its slot
 * and the durability bar are all registered in this one call.
 */
#include "game/items/composed/ComposedItemTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/items/composed/ComposedItem.hpp"
#include "game/items/composed/ComposedItemContentCheck.hpp"
#include "game/items/composed/ComposedItemInventory.hpp"
#include "game/items/composed/ComposedItemInventorySlot.hpp"
#include "game/items/composed/DurabilityBar.hpp"
#include "game/items/composed/DurabilityUseComponent.hpp"
#include "game/items/composed/LogShortDescriptionComponents.hpp"
#include "game/items/composed/RandomizedDamageAttackUseComponent.hpp"
#include "game/items/composed/RecoverComponents.hpp"

namespace kep {

void RegisterComposedItemTypes(TypeRegistry& registry) {
    // The string is given separately from the C++ class, so renaming a class leaves its registered
    // name alone, while changing the string breaks whatever looks the type up by the old one.
    registry.Register<ComponentAuthoring>("ComponentAuthoring");
    registry.Register<ComponentAuthoringWithOverride>("ComponentAuthoringWithOverride");
    registry.Register<ComposedItem>("ComposedItem");
    registry.Register<DurabilityUseComponent>("DurabilityUseComponent");
    // Overrides are registered as types of their own, since an entry holds one only through an
    // IOverride pointer. Several components call theirs SerializedComponent, so the owner's name
    // in front keeps the registered names distinct.
    registry.Register<DurabilityUseComponent::SerializedComponent>("DurabilityUseComponent.SerializedComponent");
    registry.Register<RandomizedDamageAttackUseComponent>("RandomizedDamageAttackUseComponent");
    registry.Register<RandomizedDamageAttackUseComponent::SerializedComponent>(
        "RandomizedDamageAttackUseComponent.SerializedComponent");
    registry.Register<RecoverHealthComponent>("RecoverHealthComponent");
    registry.Register<RecoverHealthComponent::SerializedComponent>("RecoverHealthComponent.SerializedComponent");
    registry.Register<RecoverManaComponent>("RecoverManaComponent");
    registry.Register<RecoverManaComponent::SerializedComponent>("RecoverManaComponent.SerializedComponent");
    registry.Register<LogShortDescriptionUseComponent>("LogShortDescriptionUseComponent");
    registry.Register<LogShortDescriptionUseComponent::Override>("LogShortDescriptionUseComponent.Override");
    registry.Register<LogShortDescriptionEquipComponent>("LogShortDescriptionEquipComponent");
    registry.Register<ComposedItemInventory>("ComposedItemInventory");
    registry.Register<ComposedItemInventorySlot>("ComposedItemInventorySlot");
    registry.Register<DurabilityBar>("DurabilityBar");
    // Filling a second registry repeats the registrations above but not this check, which is added
    // once per process.
    AddComposedItemContentChecks();
}

}  // namespace kep
