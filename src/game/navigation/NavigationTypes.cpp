#include "game/navigation/NavigationTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/navigation/AStarAIController2D.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"
#include "game/navigation/RescanGraphItemComponent.hpp"
#include "game/navigation/ScanPoint2D.hpp"

namespace kep {

void RegisterNavigationTypes(TypeRegistry& registry) {
    registry.Register<CharacterPathfinder2D>("CharacterPathfinder2D");
    registry.Register<AStarAIController2D>("AStarAIController2D");
    registry.Register<RescanGraphItemComponent>("RescanGraphItemComponent");
    registry.Register<ScanPoint2D>("ScanPoint2D");
}

}  // namespace kep
