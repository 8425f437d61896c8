#pragma once

namespace kep {

class TypeRegistry;

// Items, inventories, pick-ups and inventory displays.
void RegisterInventoryTypes(TypeRegistry& registry);

}  // namespace kep
