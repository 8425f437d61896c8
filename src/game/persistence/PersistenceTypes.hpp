#pragma once
namespace kep {

class TypeRegistry;

// The savers, the save coordinators and the persistent-object marker as scene data can name them.
// Call after the engine's, physics' and framework's types.
void RegisterPersistenceTypes(TypeRegistry& registry);

}  // namespace kep
