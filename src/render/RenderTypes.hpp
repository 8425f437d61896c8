#pragma once
namespace kep {

class TypeRegistry;

// Renderers, materials and cameras as scene data names them. After the physics types.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace kep
