#pragma once
// Running: while the run button is held and the character moves, the movement ability's speed is
// RunSpeed and the movement state is Running. Withdrawing the permission (stamina exhausted) stops
// a run at the next processing; RunStop() stops it at once.
#include "engine/Hook.hpp"
#include "framework/character/CharacterAbility.hpp"

namespace kep {

class CharacterRun : public CharacterAbility {
  public:
    float RunSpeed = 10.0f;
    Hook OnRunStart;
    Hook OnRunStop;

    // Starts running when authorised, the condition is Normal, the state is Idle, Walking or
    // Running and the character has a movement input. Returns whether it is running afterwards.
    bool RunStart();
    // Ends a run (speed back to walking, state Walking or Idle); nothing when not running.
    void RunStop();
    // The movement state is Running.
    [[nodiscard]] bool IsRunning() const;

    void HandleInput() override;
    void ProcessAbility() override;

    static void Reflect(TypeBuilder<CharacterRun>& t);

  protected:
    void OnAbilityDisable() override { RunStop(); }

  private:
    [[nodiscard]] bool HasMovementInput() const;
    // The run speed was given to the movement ability and not yet taken back.
    bool _speedApplied = false;
};

}  // namespace kep
