#pragma once
namespace kep {

class TypeRegistry;

// Dialogue zones, the shared box and the control hider.
void RegisterDialogueTypes(TypeRegistry& registry);

}  // namespace kep
