#pragma once
// A character: its movement and condition states, its abilities (on its object and below), its
// controller, health and, for players, the InputManager with the same PlayerID. It runs its
// abilities every frame from Update; the controller applies the resulting movement in the next
// fixed step.
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Object.hpp"
#include "engine/Runtime.hpp"
#include "framework/CharacterStates.hpp"
#include "framework/StateMachine.hpp"
#include "framework/character/CharacterAbility.hpp"
#include "framework/character/FacingDirections.hpp"

namespace kep {

class AIBrain;
class CharacterController2D;
class Health;
class InputManager;
template <class T>
class TypeBuilder;

enum class CharacterTypes { Player, AI };

class Character : public Behaviour {
    // The list of abilities, and each ability's first line, the line Update reads first and what
    // the ability names in MemoryToWarm, for WarmUp.
    WarmAddresses<24> _warmAbilities;

  public:
    CharacterTypes CharacterType = CharacterTypes::AI;
    std::string PlayerID = "Player1";
    StateMachine<MovementStates> MovementState{MovementStates::Idle};
    StateMachine<ConditionStates> ConditionState{ConditionStates::Normal};
    // The AI brain, typed by the AI layer, which stands above this one (and registers this field).
    Ref<AIBrain> CharacterBrain;
    // The object that shows the character (rotated or flipped by the orientation abilities);
    // optional.
    Ref<SceneObject> CharacterModel;

    // Players: the InputManager with this PlayerID, looked up when first needed (and again while
    // none is found, at most once a frame). Null for AI characters unless one was set.
    [[nodiscard]] InputManager* LinkedInputManager() const;
    // Also hands the manager to every ability.
    void SetInputManager(InputManager* inputManager);

    [[nodiscard]] CharacterController2D* Controller() const;
    [[nodiscard]] Health* GetHealth() const;

    // The first ability of type T (this object and below), or null.
    template <class T>
    [[nodiscard]] T* FindAbility() const {
        EnsureAbilities();
        // Remembered per type until the list changes: components called every frame ask again.
        const std::type_info* type = &typeid(T);
        for (const auto& [known, found] : _found)
            if (known == type) return static_cast<T*>(found);
        T* result = nullptr;
        for (CharacterAbility* a : _abilities) {
            if (auto* t = dynamic_cast<T*>(a)) {
                result = t;
                break;
            }
        }
        _found.emplace_back(type, static_cast<void*>(result));
        return result;
    }
    [[nodiscard]] const std::vector<CharacterAbility*>& Abilities() const {
        EnsureAbilities();
        return _abilities;
    }
    // Collects the abilities again (after abilities were added under the character).
    void CacheAbilities();
    void RefreshWarm();

    // Condition -> Frozen (remembering the condition it had), movement and knockback stopped;
    // abilities are not authorised while frozen. Several callers may freeze a character at once
    // (a dialogue during the first-play pause): each holds its own reason, and the character
    // moves again only when every reason is released. Freezing twice for one reason holds it
    // once; freezing a dead character does nothing.
    void Freeze(std::string_view reason);
    // Releases `reason`; back to the condition it had before freezing once no reason is held.
    // Does nothing unless the character is Frozen.
    void UnFreeze(std::string_view reason);
    // The unnamed reason, for scene data and simple callers.
    void Freeze() { Freeze({}); }
    void UnFreeze() { UnFreeze({}); }
    [[nodiscard]] bool IsFrozenBy(std::string_view reason) const;
    [[nodiscard]] std::size_t FreezeReasonCount() const { return _freezeReasons.size(); }
    // Teleports the object (and its body), faces `facing`, stops movement and knockback and
    // puts the movement state to Idle.
    void RespawnAt(Vec3 position, FacingDirections facing);

    void Awake() override;
    void Start() override;
    void Update() override;
    void WarmUp(FrameHook hook) const override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<Character>& t);

  private:
    friend class CharacterAbility;
    void EnsureAbilities() const;
    void AddAbility(CharacterAbility& ability);
    void RemoveAbility(CharacterAbility& ability);

    mutable std::vector<CharacterAbility*> _abilities;
    // FindAbility's answers (as the ability, null for none), cleared whenever _abilities changes.
    mutable std::vector<std::pair<const std::type_info*, void*>> _found;
    mutable bool _abilitiesCached = false;
    mutable Ref<CharacterController2D> _controller;
    mutable Ref<Health> _health;
    mutable Ref<InputManager> _inputManager;
    mutable std::int64_t _inputSearchFrame = -1;
    ConditionStates _conditionBeforeFreeze = ConditionStates::Normal;
    std::vector<std::string> _freezeReasons;
};

}  // namespace kep
