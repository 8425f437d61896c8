#pragma once
namespace kep {

class TypeRegistry;

// Registers every UI type that scene data can name. Call once, after the engine's types, before
// loading anything.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace kep
