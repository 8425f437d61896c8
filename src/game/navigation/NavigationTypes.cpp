/*
 * Enters the navigation components, one struct and one enum into the type registry, each under a
 * text name equal to its C++ type name. It is a single straight pass that keeps no state of its
 * own, so all it adds lives in the registry passed in.
 */
#include "game/navigation/NavigationTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/navigation/AStarAIController2D.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"
#include "game/navigation/FlowField.hpp"
#include "game/navigation/GridController.hpp"
#include "game/navigation/GridDebug.hpp"
#include "game/navigation/RescanGraphItemComponent.hpp"
#include "game/navigation/ScanPoint2D.hpp"

namespace kep {

void RegisterNavigationTypes(TypeRegistry& registry) {
    registry.Register<CharacterPathfinder2D>("CharacterPathfinder2D");
    registry.Register<AStarAIController2D>("AStarAIController2D");
    registry.Register<RescanGraphItemComponent>("RescanGraphItemComponent");
    registry.Register<ScanPoint2D>("ScanPoint2D");
    registry.Struct<Vector2Int>("Vector2Int");
    // Pairs each text name with its enumerator by hand. An enumerator added to
    // FlowFieldDisplayType gets no name from this call until it has a row here too.
    registry.Enum<FlowFieldDisplayType>("FlowFieldDisplayType",
                                        {{"None", FlowFieldDisplayType::None},
                                         {"AllIcons", FlowFieldDisplayType::AllIcons},
                                         {"DestinationIcon", FlowFieldDisplayType::DestinationIcon},
                                         {"CostField", FlowFieldDisplayType::CostField},
                                         {"IntegrationField", FlowFieldDisplayType::IntegrationField}});
    registry.Register<GridDebug>("GridDebug");
    registry.Register<GridController>("GridController");
}

}  // namespace kep
