/*
 * Registers the zone components by name, along with the door's state enumeration, whose entries
 * pair each state's name with its value. DoorStates goes in just ahead of Door, whose DoorState
 * field has that type.
 */
#include "framework/zones/ZoneTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"
#include "framework/zones/CharacterButtonActivation.hpp"
#include "framework/zones/Door.hpp"
#include "framework/zones/KeyOperatedZone.hpp"

namespace kep {

void RegisterZoneTypes(TypeRegistry& registry) {
    registry.Register<ButtonActivatedZone>("ButtonActivatedZone");
    registry.Register<KeyOperatedZone>("KeyOperatedZone");
    registry.Register<CharacterButtonActivation>("CharacterButtonActivation");
    registry.Enum<Door::DoorStates>("DoorStates", {{"Closed", Door::DoorStates::Closed}, {"Open", Door::DoorStates::Open}});
    registry.Register<Door>("Door");
}

}  // namespace kep
