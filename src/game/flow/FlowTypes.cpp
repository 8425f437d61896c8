#include "game/flow/FlowTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/flow/DeathScreenController.hpp"
#include "game/flow/KepReviveLevel.hpp"
#include "game/flow/PauseMenuController.hpp"

namespace kep {

void RegisterFlowTypes(TypeRegistry& registry) {
    registry.Register<KepReviveLevel>("KepReviveLevel");
    registry.Register<DeathScreenController>("DeathScreenController");
    registry.Register<PauseMenuController>("PauseMenuController");
}

}  // namespace kep
