#pragma once
// Walking: turns the movement input (the input manager's primary movement for players, or what AI
// code sets) into the controller's movement at MovementSpeed * MovementSpeedMultiplier.
//
// It owns the Idle and Walking movement states: it switches between them while the state is Idle,
// Walking or Null and leaves any other state (Running, Hiding...) to the ability that set it.
// When it cannot act (not authorised, or the condition is neither Normal nor ControlledMovement)
// it stops the controller once and turns Walking into Idle.
#include "engine/Vec.hpp"
#include "framework/character/CharacterAbility.hpp"
#include "framework/character/Notification.hpp"

namespace kep {

class CharacterMovement : public CharacterAbility {
  public:
    float WalkSpeed = 6.0f;
    // The current base speed: WalkSpeed, or the run speed while running.
    float MovementSpeed = 6.0f;
    float MovementSpeedMultiplier = 1.0f;
    // Inputs shorter than this count as standing still.
    float IdleThreshold = 0.05f;
    // On: players' input is not read; AI or script code sets the movement.
    bool ScriptDrivenInput = false;

    // Moving starts and stops (input crossing IdleThreshold while the ability acts; stopping also
    // when it stops acting). For code that subscribes and unsubscribes (sounds, footsteps).
    Notification<> OnMovementStart;
    Notification<> OnMovementStop;

    // The movement input, -1..1 per axis (clamped to length 1 when applied).
    void SetMovement(Vec2 movement) { _input = movement; }
    void SetHorizontalMovement(float x) { _input.x = x; }
    void SetVerticalMovement(float y) { _input.y = y; }
    [[nodiscard]] Vec2 MovementInput() const { return _input; }
    // Back to walking pace: MovementSpeed = WalkSpeed.
    void ResetSpeed() { MovementSpeed = WalkSpeed; }
    [[nodiscard]] bool IsMoving() const { return _moving; }
    // True when the condition lets the character move (Normal or ControlledMovement).
    [[nodiscard]] bool ConditionAllowsMovement() const;

    void Initialization() override;
    void HandleInput() override;
    void ProcessAbility() override;
    void ResetInput() override { _input = Vec2::Zero(); }

    static void Reflect(TypeBuilder<CharacterMovement>& t);

  protected:
    void OnAbilityDisable() override;

  private:
    void SetMoving(bool moving);
    void StopActing();

    Vec2 _input{};
    bool _moving = false;
    bool _acting = false;
};

}  // namespace kep
