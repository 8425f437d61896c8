#pragma once
namespace kep {

// Where a top-down character looks. Values are stored in data and saves: append only.
enum class FacingDirections { West, East, North, South };

}  // namespace kep
