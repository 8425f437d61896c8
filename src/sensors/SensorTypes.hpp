/*
 * Declares the call that registers the sensor types by name.
 */
#pragma once

namespace kep {

class TypeRegistry;

void RegisterSensorTypes(TypeRegistry& registry);

}  // namespace kep
