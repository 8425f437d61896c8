#pragma once
// A checkpoint of a level, known by its order number. A player character walking into its trigger
// area makes it the level manager's current checkpoint; a respawn in place puts the player here.
#include "engine/Component.hpp"
#include "framework/character/FacingDirections.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class CheckPoint : public Behaviour {
  public:
    static void Reflect(TypeBuilder<CheckPoint>& t);

    int CheckPointOrder = 0;
    // The way a player respawned here faces.
    FacingDirections FacingDirection = FacingDirections::East;

    void OnTriggerEnter2D(Collider2D& other) override;
    // Entry handling without physics: a player character (on this object or above it) makes this
    // checkpoint the current one.
    void CharacterEnters(SceneObject& object);
};

}  // namespace kep
