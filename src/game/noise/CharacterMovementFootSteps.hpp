#pragma once
// Footsteps of a character: the object of the footstep collider is active exactly while the
// character runs (or walks, with includeWalking), set every frame. Enemies feel it by trigger
// contact, not through the noise manager.
#include "engine/Object.hpp"
#include "framework/character/CharacterAbility.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Collider2D;

class CharacterMovementFootSteps : public CharacterAbility {
  public:
    Ref<Collider2D> _footStepCollider2d;
    bool includeWalking = false;

    void ProcessAbility() override;

    static void Reflect(TypeBuilder<CharacterMovementFootSteps>& t);
};

}  // namespace kep
