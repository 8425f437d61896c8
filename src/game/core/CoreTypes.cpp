/*
 * Ties six classes to the strings by which the registry knows them, first making sure the UI types
 * are present.
 */
#include "game/core/CoreTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/core/DungeonPlayerController.hpp"
#include "game/core/GameStartController.hpp"
#include "game/core/KepGameManager.hpp"
#include "game/core/KepInputManager.hpp"
#include "game/core/KepLevelChangeZone.hpp"
#include "game/core/KepLevelManager.hpp"
#include "ui/UiTypes.hpp"

namespace kep {

void KepInputManager::Reflect(TypeBuilder<KepInputManager>& t) {
    // Declares only the base link, so this class contributes no fields or operations of its own.
    t.Base<InputManager>();
}

void RegisterCoreTypes(TypeRegistry& registry) {
    // The start screen's buttons are UI controls; registering again is a no-op.
    RegisterUiTypes(registry);
    // The string is independent of the C++ identifier, so renaming the class need not change the
    // registered name.
    registry.Register<KepGameManager>("KepGameManager");
    registry.Register<KepLevelManager>("KepLevelManager");
    registry.Register<GameStartController>("GameStartController");
    registry.Register<KepLevelChangeZone>("KepLevelChangeZone");
    registry.Register<KepInputManager>("KepInputManager");
    registry.Register<DungeonPlayerController>("DungeonPlayerController");
}

}  // namespace kep
