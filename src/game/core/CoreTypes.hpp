#pragma once
namespace kep {

class TypeRegistry;

// Game start and level flow as scene data can name them. Call after the engine's, physics' and
// framework's types.
void RegisterCoreTypes(TypeRegistry& registry);

}  // namespace kep
