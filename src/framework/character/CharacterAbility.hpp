#pragma once
// Base of everything a character can do. The Character drives its abilities every frame from its
// own Update: HandleInput (players with an input manager), then EarlyProcessAbility,
// ProcessAbility and LateProcessAbility, each over every enabled ability in scene order.
//
// Authorisation: AbilityAuthorized() is AbilityPermitted, minus the blocking movement and
// condition states, and false while the character is Dead or Frozen (an ability that must act
// while frozen, such as leaving a hide-out, overrides ActsWhileFrozen or checks
// AbilityPermitted itself). The blocking lists are empty by default. The Character still calls
// every hook on an unauthorised ability: each ability decides what "inert" means for it, since
// some must keep reading input (a frozen, hidden player presses interact to come out).
#include <vector>

#include "engine/Object.hpp"
#include "engine/Runtime.hpp"
#include "framework/CharacterStates.hpp"

namespace kep {

class Character;
class CharacterController2D;
class CharacterMovement;
class CharacterOrientation2D;
class Health;
class InputManager;
template <class T>
class TypeBuilder;

class CharacterAbility : public Behaviour {
  public:
    bool AbilityPermitted = true;
    std::vector<MovementStates> BlockingMovementStates;
    std::vector<ConditionStates> BlockingConditionStates;

    void PermitAbility(bool abilityPermitted) { AbilityPermitted = abilityPermitted; }
    [[nodiscard]] virtual bool AbilityAuthorized() const;

    // Called once, after the owning character is known: every reference below is set by then
    // (each may be null when the character lacks that part).
    virtual void Initialization() {}
    virtual void HandleInput() {}
    virtual void EarlyProcessAbility() {}
    virtual void ProcessAbility() {}
    virtual void LateProcessAbility() {}
    // Forget any input held (the run button that was down, a queued press...).
    virtual void ResetInput() {}

    // Finds the character (this object or a parent) and runs Initialization once. The Character
    // calls it before driving an ability that has not started yet; Start calls it too.
    void EnsureInitialized();
    [[nodiscard]] bool IsInitialized() const { return _initialized; }
    [[nodiscard]] Character* OwnerCharacter() const { return _character; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<CharacterAbility>& t);

  protected:
    virtual void OnAbilityEnable() {}
    virtual void OnAbilityDisable() {}
    // Abilities that must act while the character is frozen return true.
    [[nodiscard]] virtual bool ActsWhileFrozen() const { return false; }
    [[nodiscard]] ConditionStates CurrentCondition() const;
    [[nodiscard]] MovementStates CurrentMovementState() const;

    Character* _character = nullptr;
    CharacterController2D* _controller = nullptr;
    CharacterMovement* _movement = nullptr;
    CharacterOrientation2D* _orientation2D = nullptr;
    Health* _health = nullptr;
    Ref<InputManager> _inputManager;

  private:
    friend class Character;
    bool _initialized = false;
};

}  // namespace kep
