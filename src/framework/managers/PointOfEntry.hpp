#pragma once
// One place where the player may enter a level, in the level manager's PointsOfEntry list. The
// index in that list is what the game manager stores per level.
#include <string>

#include "engine/Object.hpp"
#include "engine/Transform.hpp"
#include "framework/character/FacingDirections.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class CheckPoint;

struct PointOfEntry {
    static void Reflect(TypeBuilder<PointOfEntry>& t);

    std::string Name;
    Ref<Transform> Position;
    FacingDirections FacingDirection = FacingDirections::East;
    // Optional: the checkpoint this entry belongs to; its order number identifies the entry in saves.
    Ref<CheckPoint> Checkpoint;
};

}  // namespace kep
