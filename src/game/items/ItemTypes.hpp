#pragma once

namespace kep {

class TypeRegistry;

// The game's inventories, stash panel, pick-ups and item displays.
void RegisterItemTypes(TypeRegistry& registry);

}  // namespace kep
