#pragma once
namespace kep {

class TypeRegistry;

// The AI brain and its state data, the cone of vision and the patrol path; called from
// RegisterFrameworkTypes.
void RegisterAiTypes(TypeRegistry& registry);

}  // namespace kep
