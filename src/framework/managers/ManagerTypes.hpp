#pragma once
namespace kep {

class TypeRegistry;

// The managers, loading screen, checkpoints, feedback players, zones and the button-activation and
// inventory abilities; called from RegisterFrameworkTypes.
void RegisterManagerTypes(TypeRegistry& registry);

}  // namespace kep
