#pragma once
namespace kep {

class TypeRegistry;

// The enemy actions (patrol, scan, trace, wander, chase, noise, return, idle, attack) and the
// EnemyPoints marker. Call after the framework's, navigation's, noise and player types.
void RegisterEnemyActionTypes(TypeRegistry& registry);

// The enemy decisions and the vision-cone colouring.
void RegisterEnemyDecisionTypes(TypeRegistry& registry);

}  // namespace kep
