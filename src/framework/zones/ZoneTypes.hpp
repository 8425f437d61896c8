#pragma once
namespace kep {

class TypeRegistry;

// The button-activated and key-operated zones and the ability that lets a character operate them;
// called from RegisterFrameworkTypes.
void RegisterZoneTypes(TypeRegistry& registry);

}  // namespace kep
