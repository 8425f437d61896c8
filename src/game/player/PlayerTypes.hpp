#pragma once
namespace kep {

class TypeRegistry;

// The player's abilities and the hide-outs as scene data can name them. Call after the engine's,
// physics' and framework's types.
void RegisterPlayerTypes(TypeRegistry& registry);

}  // namespace kep
