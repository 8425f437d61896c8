#pragma once
namespace kep {

class TypeRegistry;

// The managers, loading screen, checkpoints and feedback players; called from RegisterFrameworkTypes.
void RegisterManagerTypes(TypeRegistry& registry);

}  // namespace kep
