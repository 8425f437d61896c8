#pragma once
namespace kep {

class TypeRegistry;

// Death, revive and the pause menu as scene data can name them.
void RegisterFlowTypes(TypeRegistry& registry);

}  // namespace kep
