#pragma once
// Grabbing a block and pushing or pulling it. Interact while facing a block on _draggableObjects
// (a ray of interactionDistance along the controller's facing) takes hold of its body: the body turns
// dynamic and follows the character's velocity, the character walks at draggingSpeedMultiplier of
// its walk speed and can neither run nor turn. Interact again lets go: the block is frozen in place
// (kinematic, still) and every pathfinding graph is rescanned, so enemy paths see where it now
// stands. Dying, or the ability being switched off, lets go the same way, so a dead player never
// leaves a block gliding and run and rotation withdrawn.
#include "engine/Layers.hpp"
#include "engine/Object.hpp"
#include "framework/character/CharacterAbility.hpp"

namespace kep {

class CharacterRun;
class CharacterRotation2D;
class PathfindingGraphs;
class Rigidbody2D;
template <class T>
class TypeBuilder;

class CharacterPushPullObject2D : public CharacterAbility {
  public:
    float interactionDistance = 1.0f;
    LayerMask _draggableObjects = LayerMask::Nothing();
    float draggingSpeedMultiplier = 0.5f;
    // Run-time state.
    bool isGrabbingBox = false;
    Ref<Rigidbody2D> pushBlock;
    // The movement ability's walk speed as it was at initialisation; restored on every release.
    float baseMovementSpeed = 0.0f;

    void Initialization() override;
    void HandleInput() override;
    void ProcessAbility() override;

    // Holds the block the character faces, if any; true when one is held afterwards.
    bool TryGrabBox();
    // Lets go of the held block (nothing when none is held).
    void ReleaseBox();
    // What holding a block does to the character, each frame while held.
    virtual void HandlePush();
    void DisableCharacterMovement();
    void EnableCharacterMovement();

    static void Reflect(TypeBuilder<CharacterPushPullObject2D>& t);

  protected:
    void OnAbilityDisable() override { ReleaseBox(); }

  private:
    [[nodiscard]] bool ConditionAllowsInput() const;

    Ref<CharacterRun> _run;
    Ref<CharacterRotation2D> _rotation;
    Ref<PathfindingGraphs> _pathfinding;
};

}  // namespace kep
