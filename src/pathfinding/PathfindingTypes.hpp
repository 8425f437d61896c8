#pragma once
namespace kep {

class TypeRegistry;

// Registers the pathfinding types scene data can name: "SearchMethod", "GridGraphSettings",
// "PathfindingGraphs", "Seeker". Call after the engine's types.
void RegisterPathfindingTypes(TypeRegistry& registry);

}  // namespace kep
