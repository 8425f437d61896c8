/*
 * Declares the call that makes the crafting types known to a registry.
 */
#pragma once

namespace kep {

class TypeRegistry;

void RegisterCraftingTypes(TypeRegistry& registry);

}  // namespace kep
