#pragma once
namespace kep {

class TypeRegistry;

// The facility devices: key, fuse, storage and timed zones, the timed opener, the keypad, the
// mainframe and the power grid.
void RegisterFacilityTypes(TypeRegistry& registry);

}  // namespace kep
