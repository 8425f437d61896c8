/*
 * Declares the mobile type registration, with TypeRegistry only forward-declared.
 */
#pragma once

namespace kep {

class TypeRegistry;

void RegisterMobileTypes(TypeRegistry& registry);

}  // namespace kep
