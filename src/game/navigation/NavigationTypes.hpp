#pragma once
namespace kep {

class TypeRegistry;

// "CharacterPathfinder2D", "AStarAIController2D", "RescanGraphItemComponent", "ScanPoint2D".
// Call after the framework's and the pathfinding package's types.
void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace kep
