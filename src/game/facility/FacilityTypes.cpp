/*
 * Registers the facility components and one plain struct with the type registry, each under a text
 * name that matches its C++ name.
 */
#include "game/facility/FacilityTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/facility/FacilityMainframe.hpp"
#include "game/facility/FacilityMainframeSaveLoadSettings.hpp"
#include "game/facility/FuseboxOperatedZone.hpp"
#include "game/facility/GameEventTrigger.hpp"
#include "game/facility/MainframeActivatedZone.hpp"
#include "game/facility/MainframeUIController.hpp"
#include "game/facility/MultiItemStorageActivatedZone.hpp"
#include "game/facility/MultipleKeyOperatedZone.hpp"
#include "game/facility/PasswordActivatedZone.hpp"
#include "game/facility/PasswordKeyHandler.hpp"
#include "game/facility/PowerGridActivationZone.hpp"
#include "game/facility/PowerGridManager.hpp"
#include "game/facility/TimeConsumingActivation.hpp"
#include "game/facility/TimedButtonActivatedZone.hpp"

namespace kep {

// A further facility component needs its header included above and its own line here. The text
// name is separate from the class name, so renaming a class does not change it.
void RegisterFacilityTypes(TypeRegistry& registry) {
    registry.Register<MultipleKeyOperatedZone>("MultipleKeyOperatedZone");
    registry.Register<FuseboxOperatedZone>("FuseboxOperatedZone");
    // The one entry that goes through Struct, as it is registered as a struct and not as a
    // component.
    registry.Struct<RequiredItem>("RequiredItem");
    registry.Register<MultiItemStorageActivatedZone>("MultiItemStorageActivatedZone");
    registry.Register<TimedButtonActivatedZone>("TimedButtonActivatedZone");
    registry.Register<TimeConsumingActivation>("TimeConsumingActivation");
    registry.Register<PasswordActivatedZone>("PasswordActivatedZone");
    registry.Register<PasswordKeyHandler>("PasswordKeyHandler");
    registry.Register<MainframeActivatedZone>("MainframeActivatedZone");
    registry.Register<MainframeUIController>("MainframeUIController");
    // OnServerFixed raises the "ServerFixed" event; FacilityMainframe and MainframeActivatedZone
    // each count it down on their own.
    registry.Register<OnServerFixed>("OnServerFixed");
    registry.Register<FacilityMainframe>("FacilityMainframe");
    // This saver looks for a MainframeActivatedZone on its own object, not for a
    // FacilityMainframe, so it belongs beside the zone.
    registry.Register<FacilityMainframeSaveLoadSettings>("FacilityMainframeSaveLoadSettings");
    registry.Register<PowerGridActivationZone>("PowerGridActivationZone");
    registry.Register<GridPowerReceiver>("GridPowerReceiver");
    registry.Register<PowerGridManager>("PowerGridManager");
    // GameEventTrigger and GameEventReaction share one header: the first raises a named event, the
    // second runs a hook on hearing one.
    registry.Register<GameEventTrigger>("GameEventTrigger");
    registry.Register<GameEventReaction>("GameEventReaction");
}

}  // namespace kep
