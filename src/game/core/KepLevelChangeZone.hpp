#pragma once
// A level exit: when the player operates it (and the zone's use count allows), the zone's own
// activation runs, then the player leaves for LevelName, optionally at a chosen point of entry.
#include <string>

#include "framework/character/FacingDirections.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class KepLevelChangeZone : public ButtonActivatedZone {
  public:
    static void Reflect(TypeBuilder<KepLevelChangeZone>& t);

    std::string LevelName;
    // Store PointOfEntryIndex and FacingDirection for LevelName before leaving; otherwise the spawn
    // follows whatever is already stored for that level, else its initial spawn point.
    bool UseEntryPoints = false;
    int PointOfEntryIndex = 0;
    FacingDirections FacingDirection = FacingDirections::East;

    void TriggerButtonAction() override;
    // Through the level manager when the scene has one (it raises "Save" first), else straight
    // through the loading scene.
    void GoToNextLevel();
};

}  // namespace kep
