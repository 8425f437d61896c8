#pragma once
// Reloads the current level: the level's state comes back from the working save and the player
// spawns at the level's point of entry (the stored one, if any). A dead player is first given its
// start health, so the "Save" that leaving the level raises never writes the moment of death.
#include <string>

#include "engine/Component.hpp"
#include "framework/character/FacingDirections.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Runtime;

class KepReviveLevel : public Behaviour {
  public:
    static void Reflect(TypeBuilder<KepReviveLevel>& t);

    bool UseEntryPoints = false;
    int PointOfEntryIndex = 0;
    FacingDirections FacingDirection = FacingDirections::East;

    // The scene this component belongs to.
    [[nodiscard]] const std::string& LevelName() const;

    // Stores the point of entry when UseEntryPoints, then reloads the level (through the level
    // manager, which raises "Save" first, else through the loading scene).
    void ReviveLevel();

    // Through the level manager when there is one (it saves first), else the loading scene; shared
    // with the death screen and the pause menu.
    static void GoToLevel(Runtime& runtime, const std::string& levelName);
};

}  // namespace kep
