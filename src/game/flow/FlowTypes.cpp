/*
 * Links the type names found in scene data to the flow component classes. RegisterFlowTypes is one
 * flat list with a line for each class, and each string repeats its class name exactly. A class
 * added to the list needs its header included above as well.
 */
#include "game/flow/FlowTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/flow/DeathScreenController.hpp"
#include "game/flow/EndScreenController.hpp"
#include "game/flow/KepEndTransition.hpp"
#include "game/flow/Camera2DDistanceOffset.hpp"
#include "game/flow/GameMap.hpp"
#include "game/flow/KepGameSavedDisplayUI.hpp"
#include "game/flow/KepReviveLevel.hpp"
#include "game/flow/LoadingScreenTips.hpp"
#include "game/flow/RestrictedAreaChecker.hpp"
#include "game/flow/SetPhysicsLayersMatrix.hpp"
#include "game/flow/SettingsScreen.hpp"
#include "game/flow/SortingOrderByY.hpp"
#include "game/flow/TileMapViewBlocker.hpp"
#include "game/flow/OnboardingController.hpp"
#include "game/flow/OnboardingPanel.hpp"
#include "game/flow/PauseAtInitialGame.hpp"
#include "game/flow/PauseMenuController.hpp"
#include "game/flow/PlayerResponse2D.hpp"

namespace kep {

void RegisterFlowTypes(TypeRegistry& registry) {
    // Scene data refers to these strings, so changing one breaks the scenes that still use the old
    // name. Renaming only the C++ class calls for a new template argument and can leave the string
    // alone.
    registry.Register<KepReviveLevel>("KepReviveLevel");
    registry.Register<DeathScreenController>("DeathScreenController");
    registry.Register<PauseMenuController>("PauseMenuController");
    registry.Register<PauseAtInitialGame>("PauseAtInitialGame");
    registry.Register<OnboardingController>("OnboardingController");
    registry.Register<OnboardingPanel>("OnboardingPanel");
    registry.Register<KepEndTransition>("KepEndTransition");
    // This makes just the type name known. The names of its fields and operations, such as
    // ShowEscape, are given in the class's own Reflect.
    registry.Register<EndScreenController>("EndScreenController");
    registry.Register<KepGameSavedDisplayUI>("KepGameSavedDisplayUI");
    registry.Register<LoadingScreenTips>("LoadingScreenTips");
    registry.Register<RestrictedAreaChecker>("RestrictedAreaChecker");
    registry.Register<SettingsScreen>("SettingsScreen");
    registry.Register<SortingOrderByY>("SortingOrderByY");
    registry.Register<PlayerResponse2D>("PlayerResponse2D");
    registry.Register<SortingGroupOnPlayerResponse2D>("SortingGroupOnPlayerResponse2D");
    registry.Register<SortingRendererOnPlayerResponse2D>("SortingRendererOnPlayerResponse2D");
    registry.Register<HighlightOnPlayerResponse2D>("HighlightOnPlayerResponse2D");
    registry.Register<TileMapViewBlocker>("TileMapViewBlocker");
    registry.Register<Camera2DDistanceOffset>("Camera2DDistanceOffset");
    // The two map types belong together: GameMapInteraction searches for a GameMapUIDisplay by
    // type in Start, so a scene with map spots needs a display too.
    registry.Register<GameMapUIDisplay>("GameMapUIDisplay");
    registry.Register<GameMapInteraction>("GameMapInteraction");
    registry.Register<SetPhysicsLayersMatrix>("SetPhysicsLayersMatrix");
}

}  // namespace kep
