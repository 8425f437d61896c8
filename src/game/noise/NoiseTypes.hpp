#pragma once
namespace kep {

class TypeRegistry;

// Noise emission and hearing as scene data can name them. Call after the engine's, physics' and
// framework's types.
void RegisterNoiseTypes(TypeRegistry& registry);

}  // namespace kep
