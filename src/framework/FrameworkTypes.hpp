#pragma once
namespace kep {

class TypeRegistry;

// Registers every framework type that scene data can name. Call once, after the engine's and
// physics' types, before loading anything.
void RegisterFrameworkTypes(TypeRegistry& registry);

}  // namespace kep
