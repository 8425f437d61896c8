/*
 * Hands the manager types to the type registry, each under a string equal to its class name.
 * PointOfEntry and LevelBounds go in through Struct and the other six through Register, and every
 * type named here must be complete, hence the list of includes.
 */
#include "framework/managers/ManagerTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/managers/CheckPoint.hpp"
#include "framework/managers/FeedbackPlayer.hpp"
#include "framework/managers/GameManager.hpp"
#include "framework/managers/LevelManager.hpp"
#include "framework/managers/LoadErrorScreen.hpp"
#include "framework/managers/LoadingScreen.hpp"
#include "framework/managers/PointOfEntry.hpp"

namespace kep {

void RegisterManagerTypes(TypeRegistry& registry) {
    registry.Struct<PointOfEntry>("PointOfEntry");
    registry.Struct<LevelBounds>("LevelBounds");
    registry.Register<GameManager>("GameManager");
    registry.Register<CheckPoint>("CheckPoint");
    registry.Register<LevelManager>("LevelManager");
    registry.Register<LoadingScreen>("LoadingScreen");
    registry.Register<LoadErrorScreen>("LoadErrorScreen");
    registry.Register<FeedbackPlayer>("FeedbackPlayer");
}

}  // namespace kep
