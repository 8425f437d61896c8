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
#include <array>
#include <cstdint>
#include <type_traits>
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
    void EnsureInitialized() {
        if (!_initialized) Initialize();
    }
    [[nodiscard]] bool IsInitialized() const { return _initialized; }

    // The Character's passes, as bits: which of them this ability's class overrides. Abilities built
    // through MakeComponent know theirs; the Character skips the empty ones.
    enum Pass : std::uint8_t { kEarlyProcess = 0, kProcess = 1, kLateProcess = 2 };
    static constexpr std::uint8_t kAllPasses = 0b111;
    [[nodiscard]] std::uint8_t PassMask() const { return _passMask; }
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

    // Addresses beyond the ability itself that its passes read first, for the character to
    // prefetch ahead of its update; asked when the list of abilities changes and after they have
    // initialised. Only ever prefetched, so an address gone stale costs nothing but the miss.
    using WarmList = std::array<const void*, 3>;
    [[nodiscard]] virtual WarmList MemoryToWarm() const { return {}; }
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
    template <class T>
    friend struct ComponentClassSetup;
    void Initialize();
    bool _initialized = false;
    std::uint8_t _passMask = kAllPasses;  // unknown class: every pass is called
};

namespace detail {
#define KEP_KEEPS_DEFAULT_PASS(Name) \
    template <class T>               \
    concept KeepsDefault##Name =     \
        requires { requires std::is_same_v<decltype(&T::Name), void (CharacterAbility::*)()>; };
KEP_KEEPS_DEFAULT_PASS(EarlyProcessAbility)
KEP_KEEPS_DEFAULT_PASS(ProcessAbility)
KEP_KEEPS_DEFAULT_PASS(LateProcessAbility)
#undef KEP_KEEPS_DEFAULT_PASS
}  // namespace detail

template <class T>
    requires std::is_base_of_v<CharacterAbility, T>
struct ComponentClassSetup<T> {
    static void Apply(T& ability) {
        std::uint8_t mask = 0;
        if constexpr (!detail::KeepsDefaultEarlyProcessAbility<T>) mask |= 1U << CharacterAbility::kEarlyProcess;
        if constexpr (!detail::KeepsDefaultProcessAbility<T>) mask |= 1U << CharacterAbility::kProcess;
        if constexpr (!detail::KeepsDefaultLateProcessAbility<T>) mask |= 1U << CharacterAbility::kLateProcess;
        static_cast<CharacterAbility&>(ability)._passMask = mask;
    }
};

}  // namespace kep
