#pragma once

namespace kep {

class TypeRegistry;

// Composed items, their entries and components, the composed inventory and its slots; and their
// `kep check` rules.
void RegisterComposedItemTypes(TypeRegistry& registry);

}  // namespace kep
