#pragma once
namespace kep {

class TypeRegistry;

// The save methods enumeration, PersistentObject and PersistenceManager; called from RegisterFrameworkTypes.
void RegisterSaveTypes(TypeRegistry& registry);

}  // namespace kep
