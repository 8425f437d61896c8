/*
 * Runs a character's abilities and holds what they share: controller, health, input manager and
 * condition. The ability list is gathered from the object and its children at first need and again
 * in Start; Update then takes the whole list through input, early, main and late passes, one pass
 * after the other. Components are found on demand and kept in handles that are looked up again
 * once empty. Freezing is counted by reason, so several causes can overlap.
 */
#include "framework/character/Character.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Prefetch.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "framework/character/Health.hpp"
#include "framework/character/InputManager.hpp"

namespace kep {

InputManager* Character::LinkedInputManager() const {
    if (InputManager* linked = _inputManager.Get()) return linked;
    if (CharacterType != CharacterTypes::Player) return nullptr;
    // A player without a manager would otherwise search the scene on every call.
    const std::int64_t frame = GetRuntime().GetTime().frameCount;
    // At most one search a frame; a manager that appears later is found in a following frame.
    if (_inputSearchFrame == frame) return nullptr;
    _inputSearchFrame = frame;
    for (InputManager* m : GetRuntime().FindObjectsOfType<InputManager>()) {
        if (m->PlayerID == PlayerID) {
            _inputManager = m;
            return m;
        }
    }
    return nullptr;
}

void Character::SetInputManager(InputManager* inputManager) {
    _inputManager = inputManager;
    // Before Start the list may not be gathered yet, and the loop would then reach no ability.
    EnsureAbilities();
    // Abilities keep their own handle, so changing the character's alone would leave them reading
    // the old manager.
    for (CharacterAbility* a : _abilities) a->_inputManager = inputManager;
}

CharacterController2D* Character::Controller() const {
    if (CharacterController2D* c = _controller.Get()) return c;
    _controller = GetComponent<CharacterController2D>();
    return _controller.Get();
}

Health* Character::GetHealth() const {
    if (Health* h = _health.Get()) return h;
    _health = GetComponent<Health>();
    // The character's own object comes first; children, inactive ones included, are searched only
    // if it has no Health.
    if (!_health) _health = GetComponentInChildren<Health>(true);
    return _health.Get();
}

void Character::EnsureAbilities() const {
    if (!_abilitiesCached) const_cast<Character*>(this)->CacheAbilities();
}

void Character::CacheAbilities() {
    _abilitiesCached = true;
    // Abilities on inactive children are listed too: they act once their object is active.
    std::vector<CharacterAbility*> found = GetObject().GetComponentsInChildren<CharacterAbility>(true);
    // Abilities under a nested character belong to that one.
    std::erase_if(found,
                  [this](CharacterAbility* a) { return a->GetComponentInParent<Character>(true) != this; });
    _abilities = std::move(found);
    _found.clear();
    RefreshWarm();
}

void Character::AddAbility(CharacterAbility& ability) {
    EnsureAbilities();
    // Adding an ability twice would run it twice in each pass.
    if (std::find(_abilities.begin(), _abilities.end(), &ability) != _abilities.end()) return;
    _abilities.push_back(&ability);
    _found.clear();
    // The warm addresses include the list's storage, which push_back may have moved.
    RefreshWarm();
}

void Character::RemoveAbility(CharacterAbility& ability) {
    std::erase(_abilities, &ability);
    _found.clear();
    RefreshWarm();
}

void Character::Awake() {
    (void)Controller();
    (void)GetHealth();
}

void Character::Start() {
    CacheAbilities();
    // Without a manager only the input pass is skipped; the character still runs, so this warns
    // and goes on.
    if (CharacterType == CharacterTypes::Player && !LinkedInputManager()) {
        Log::Warning("Character " + GetObject().Name() + ": no InputManager with PlayerID " + PlayerID);
    }
    for (std::size_t i = 0; i < _abilities.size(); ++i) _abilities[i]->EnsureInitialized();
    RefreshWarm();  // initialised, the abilities know what they read
}

void Character::WarmUp(FrameHook hook) const {
    KEP_ASSERT_FETCHED_AHEAD(Character, _warmAbilities);
    if (hook == kUpdate) _warmAbilities.Prefetch();
}

// Lays out what WarmUp fetches before Update: the list's storage first, then two addresses per
// ability, then the abilities' own wishes. Must run again whenever the list changes, or it would
// fetch for abilities that have left.
void Character::RefreshWarm() {
    _warmAbilities.Clear();
    _warmAbilities.at[0] = _abilities.data();
    std::size_t n = 1;
    for (const CharacterAbility* a : _abilities) {
        // An ability gets both slots or none. With 8 slots, say, three abilities fill 1 to 6, and
        // slot 7 is left for the loop below.
        if (n + 2 > _warmAbilities.at.size()) break;
        _warmAbilities.at[n++] = a;
        _warmAbilities.at[n++] = &a->_initialized;
    }
    // Then what the abilities read beyond themselves, as far as there is room.
    for (const CharacterAbility* a : _abilities)
        for (const void* p : a->MemoryToWarm())
            if (p && n < _warmAbilities.at.size()) _warmAbilities.at[n++] = p;
}

void Character::Update() {
    // By index: an ability initialised here may add itself to the list.
    // An ability whose class leaves a pass empty is still initialised in that pass, but not called.
    // Pass 0: every ability (the input pass also hands over the manager).
    auto each = [this](std::uint8_t pass, auto&& call) {
        // The size is read again at each step, so an ability added during a pass still takes part
        // in it.
        for (std::size_t i = 0; i < _abilities.size(); ++i) {
            CharacterAbility* a = _abilities[i];
            a->EnsureInitialized();
            // Each later pass is one bit of the mask; pass 0 has none and so skips that test.
            if ((pass == 0 || (a->_passMask & pass)) && a->IsActiveAndEnabled()) call(*a);
        }
    };
    InputManager* input = CharacterType == CharacterTypes::Player ? LinkedInputManager() : nullptr;
    if (input) {
        each(0, [input](CharacterAbility& a) {
            // A manager found after the ability initialised.
            if (a._inputManager.Get() != input) a._inputManager = input;
            a.HandleInput();
        });
    }
    // A pass finishes for all abilities before the next begins, so later passes can build on what
    // any ability did in earlier ones.
    each(1U << CharacterAbility::kEarlyProcess, [](CharacterAbility& a) { a.EarlyProcessAbility(); });
    each(1U << CharacterAbility::kProcess, [](CharacterAbility& a) { a.ProcessAbility(); });
    each(1U << CharacterAbility::kLateProcess, [](CharacterAbility& a) { a.LateProcessAbility(); });
}

// The first reason freezes, further ones are only added. After Freeze("a") and Freeze("b"),
// UnFreeze("a") changes nothing visible and UnFreeze("b") restores the earlier condition.
void Character::Freeze(std::string_view reason) {
    const ConditionStates current = ConditionState.CurrentState();
    if (current == ConditionStates::Dead) return;
    // Reasons left over from before a death or a direct condition change do not count.
    if (current != ConditionStates::Frozen) _freezeReasons.clear();
    // A reason is held once however often it is given, so one UnFreeze lifts it.
    if (!IsFrozenBy(reason)) _freezeReasons.emplace_back(reason);
    if (current == ConditionStates::Frozen) return;
    // Taken only on the way into Frozen; a second reason returns above and cannot overwrite it
    // with Frozen itself.
    _conditionBeforeFreeze = current;
    ConditionState.ChangeState(ConditionStates::Frozen);
    if (CharacterController2D* c = Controller()) {
        c->ResetMovement();
        c->ClearImpact();
        c->StopImmediately();
    }
}

void Character::UnFreeze(std::string_view reason) {
    // If the condition changed meanwhile, for instance to Dead, thawing must not bring the old one
    // back; only the reasons are dropped.
    if (ConditionState.CurrentState() != ConditionStates::Frozen) {
        _freezeReasons.clear();
        return;
    }
    std::erase(_freezeReasons, reason);
    // If Frozen was set directly there are no reasons, and a call with any reason thaws the
    // character.
    if (!_freezeReasons.empty()) return;
    const ConditionStates back =
        _conditionBeforeFreeze == ConditionStates::Null ? ConditionStates::Normal : _conditionBeforeFreeze;
    ConditionState.ChangeState(back);
}

bool Character::IsFrozenBy(std::string_view reason) const {
    return std::find(_freezeReasons.begin(), _freezeReasons.end(), reason) != _freezeReasons.end();
}

void Character::RespawnAt(Vec3 position, FacingDirections facing) {
    if (CharacterController2D* c = Controller()) {
        // Movement and impact are cleared before the move, so that no leftover push carries on at
        // the new place.
        c->ResetMovement();
        c->ClearImpact();
        c->Teleport(position);
    } else {
        GetTransform().SetPosition(position);
    }
    if (auto* orientation = FindAbility<CharacterOrientation2D>()) {
        orientation->Face(facing);
    } else if (CharacterController2D* c = Controller()) {
        c->CurrentDirection = CharacterOrientation2D::ToVector(facing);
    }
    // Only the movement state is reset; a dead or frozen condition stays until something else
    // changes it.
    MovementState.ChangeState(MovementStates::Idle);
}

void Character::OnDestroy() {
    // An ability may outlive the character, and its back pointer would then dangle.
    for (CharacterAbility* a : _abilities) a->_character = nullptr;
    _abilities.clear();
    _found.clear();
}

void Character::Reflect(TypeBuilder<Character>& t) {
    t.Field("CharacterType", &Character::CharacterType);
    t.Field("PlayerID", &Character::PlayerID);
    t.Field("CharacterModel", &Character::CharacterModel);
    // Freeze and UnFreeze are overloaded; the cast picks the form without a reason.
    t.Operation("Freeze", static_cast<void (Character::*)()>(&Character::Freeze));
    t.Operation("UnFreeze", static_cast<void (Character::*)()>(&Character::UnFreeze));
}

}  // namespace kep
