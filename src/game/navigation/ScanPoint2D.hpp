#pragma once
// Marks a point that enemies may scan the surroundings from. No fields, no behaviour.
#include "engine/Component.hpp"

namespace kep {

class ScanPoint2D : public Component {};

}  // namespace kep
