/*
 * Fills the global type registry in one pass, from the engine types up to the game's own.
 * EnsureTypesRegistered is the guarded entry point; it calls each layer's registration function
 * and ends with RegisterGameTypes, which in turn calls one function per game area. A new type
 * belongs in its area's function, and a new area needs a call in RegisterGameTypes.
 */
#include "game/GameTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/FrameworkTypes.hpp"
#include "inventory/InventoryTypes.hpp"
#include "physics/PhysicsTypes.hpp"
#include "pathfinding/PathfindingTypes.hpp"
#include "game/navigation/NavigationTypes.hpp"
#include "render/RenderTypes.hpp"
#include "sensors/SensorTypes.hpp"
#include "game/core/EventController.hpp"
#include "game/core/EventListener.hpp"
#include "game/core/TriggerOnEnable.hpp"
#include "game/core/CoreTypes.hpp"
#include "game/persistence/PersistenceTypes.hpp"
#include "game/noise/NoiseTypes.hpp"
#include "game/player/PlayerTypes.hpp"
#include "game/ai/EnemyAiTypes.hpp"
#include "game/items/ItemTypes.hpp"
#include "game/flow/FlowTypes.hpp"
#include "game/crafting/CraftingTypes.hpp"
#include "game/facility/FacilityTypes.hpp"
#include "game/dialogue/DialogueTypes.hpp"
#include "game/achievements/AchievementTypes.hpp"
#include "game/services/ServiceTypes.hpp"
#include "mobile/MobileTypes.hpp"

namespace kep {

void TriggerOnEnable::Reflect(TypeBuilder<TriggerOnEnable>& t) {
    t.Field("OnSelfActive", &TriggerOnEnable::OnSelfActive);
    t.Field("OnSelfInactive", &TriggerOnEnable::OnSelfInactive);
}

// Has no guard against running twice; that lies in EnsureTypesRegistered.
void RegisterGameTypes(TypeRegistry& registry) {
    registry.Register<EventListener>("EventListener");
    registry.Register<EventController>("EventController");
    registry.Register<TriggerOnEnable>("TriggerOnEnable");
    RegisterCoreTypes(registry);
    RegisterPersistenceTypes(registry);
    RegisterNoiseTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterNavigationTypes(registry);
    RegisterEnemyActionTypes(registry);
    RegisterEnemyDecisionTypes(registry);
    RegisterItemTypes(registry);
    RegisterFlowTypes(registry);
    RegisterCraftingTypes(registry);
    RegisterFacilityTypes(registry);
    RegisterDialogueTypes(registry);
    RegisterAchievementTypes(registry);
    RegisterServiceTypes(registry);
}

void EnsureTypesRegistered() {
    // A static local is initialised once, even when several threads arrive together, so the
    // lambda's body runs on the first call and later calls pass straight over it. Should a
    // registration throw, the static stays uninitialised and the next call starts again from the
    // engine types.
    static const bool done = [] {
        TypeRegistry& registry = TypeRegistry::Global();
        RegisterEngineTypes(registry);
        RegisterPhysicsTypes(registry);
        RegisterRenderTypes(registry);
        RegisterPathfindingTypes(registry);
        RegisterFrameworkTypes(registry);
        RegisterInventoryTypes(registry);
        RegisterSensorTypes(registry);
        RegisterMobileTypes(registry);
        RegisterGameTypes(registry);
        return true;
    }();
    (void)done;
}

}  // namespace kep
