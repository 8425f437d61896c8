/*
 * Enters the sensor components, and the types their fields use, into the type registry by name.
 */
#include "sensors/SensorTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "sensors/AlarmService.hpp"
#include "sensors/SteeringRig2D.hpp"
#include "sensors/TriggerSensor2D.hpp"

namespace kep {

void RegisterSensorTypes(TypeRegistry& registry) {
    registry.Register<TriggerSensor2D>("TriggerSensor2D");
    registry.Register<SteeringRig2D>("SteeringRig2D");
    // The enum and the link struct are the types of AlarmService's RouteGraph and Links fields.
    registry.Enum<AlarmRouteGraph>("AlarmRouteGraph",
                                   {{"Waypoints", AlarmRouteGraph::Waypoints}, {"GridGraph", AlarmRouteGraph::GridGraph}});
    registry.Struct<AlarmWaypointLink>("AlarmWaypointLink");
    registry.Register<AlarmService>("AlarmService");
}

}  // namespace kep
