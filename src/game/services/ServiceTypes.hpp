/*
 * Declares the function that registers the service components by name.
 */
#pragma once

namespace kep {

class TypeRegistry;

void RegisterServiceTypes(TypeRegistry& registry);

}  // namespace kep
