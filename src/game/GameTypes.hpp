#pragma once
namespace kep {

class TypeRegistry;

// Registers every type scene data can name, layer by layer (engine, physics, framework, game).
// Idempotent; the binary and data-driven tests call it before loading anything.
void EnsureTypesRegistered();
void RegisterGameTypes(TypeRegistry& registry);

}  // namespace kep
