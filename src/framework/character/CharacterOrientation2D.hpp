#pragma once
// Which of the four ways a character faces. By default it follows the controller's
// CurrentDirection (the last movement, or a direction AI code set); Face() also turns the
// controller, so the two never disagree and the facing survives the next frame.
#include "engine/Vec.hpp"
#include "framework/character/CharacterAbility.hpp"
#include "framework/character/FacingDirections.hpp"

namespace kep {

class CharacterOrientation2D : public CharacterAbility {
  public:
    FacingDirections InitialFacingDirection = FacingDirections::East;
    // Follow the controller's direction every frame.
    bool FaceMovementDirection = true;
    // Mirror the character model on x when facing West.
    bool ModelShouldFlip = false;

    [[nodiscard]] FacingDirections CurrentFacingDirection() const { return _current; }
    // The last horizontal facing: East -> true, West -> false; North and South keep it.
    [[nodiscard]] bool IsFacingRight() const { return _facingRight; }

    void Face(FacingDirections direction);
    // The dominant axis of `direction` (x wins ties); the zero vector changes nothing.
    void FaceDirection(Vec2 direction);

    // (-1,0), (1,0), (0,1), (0,-1).
    [[nodiscard]] static Vec2 ToVector(FacingDirections direction);
    // Nothing for the zero vector.
    [[nodiscard]] static bool FromVector(Vec2 direction, FacingDirections& out);

    void Initialization() override;
    void LateProcessAbility() override;

    static void Reflect(TypeBuilder<CharacterOrientation2D>& t);

  private:
    void SetFacing(FacingDirections direction);
    void ApplyFlip() const;

    FacingDirections _current = FacingDirections::East;
    bool _facingRight = true;
};

}  // namespace kep
