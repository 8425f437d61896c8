#pragma once
namespace kep {

class TypeRegistry;

// Rigid bodies, colliders and tile maps as scene data can name them.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace kep
