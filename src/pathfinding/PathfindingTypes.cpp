/*
 * Binds the pathfinding enum, settings struct and components to the names scene data uses for
 * them.
 */
#include "pathfinding/PathfindingTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "pathfinding/GridGraph.hpp"
#include "pathfinding/PathSearch.hpp"
#include "pathfinding/PathfindingGraphs.hpp"
#include "pathfinding/Seeker.hpp"

namespace kep {

void RegisterPathfindingTypes(TypeRegistry& registry) {
    // Scene data refers to these strings, so changing one breaks scenes that use it.
    registry.Enum<SearchMethod>("SearchMethod",
                                {{"AStar", SearchMethod::AStar}, {"JumpPoint", SearchMethod::JumpPoint}});
    registry.Struct<GridGraphSettings>("GridGraphSettings");
    registry.Register<PathfindingGraphs>("PathfindingGraphs");
    registry.Register<Seeker>("Seeker");
}

}  // namespace kep
