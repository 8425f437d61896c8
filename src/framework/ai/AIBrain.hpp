#pragma once
// A state machine for an AI character: named states (scene data, see AIState), each performing its
// actions and checking its transitions, with the actions and decisions as components on the brain's
// own object, told apart by their Label.
//
// - Start: every AIAction and AIDecision on the object gets its brain and Initialization, once in
//   the brain's life. Labels are then resolved; a state naming an unknown label, or a transition
//   naming an unknown state, is an error logged once naming the brain; the rest of the state works.
//   Then ResetBrain (ResetBrainOnStart), else the first state becomes current without being entered.
//   States is read at that point: later edits to it are not seen.
// - Update, while BrainActive and a state is current: the current state's actions perform (at most
//   once every ActionsFrequency seconds of scaled time, 0 = every frame; the first frame after a
//   start or reset always performs), then its transitions are checked in order (likewise at
//   DecisionFrequency): the first whose resulting state is named, known and not the current one
//   makes the transition, and no later decision is asked that frame. A frame whose actions changed
//   the state checks no transitions.
// - TransitionToState: OnExitState on the old state's actions and decisions, then OnEnterState on the
//   new state's, each component once even when listed twice; then the state-change listeners. The
//   current state's name does nothing. A transition asked for while one is under way (from an entry
//   or a listener) runs right after it, so a chain of them never recurses.
// - Target is what the brain is after: decisions set it, actions read it. While it exists its position
//   is copied into _lastKnownTargetPosition every brain frame.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Transform.hpp"
#include "engine/Vec.hpp"
#include "framework/ai/AIState.hpp"

namespace kep {

class AIAction;
class AIDecision;
class Character;
template <class T>
class TypeBuilder;

class AIBrain : public Behaviour {
    // What Update reads of the current state (its entry, its lists, their handles, the actions and
    // decisions themselves), for WarmUp; refreshed by Update after a change.
    WarmAddresses<24> _warm;
    int _warmState = -1;

  public:
    using StateChangeListener = std::function<void(const std::string& from, const std::string& to)>;

    // The first state is the initial state.
    std::vector<AIState> States;
    bool BrainActive = true;
    bool ResetBrainOnStart = true;
    // Resets on every enabling after the first (the first is covered by Start).
    bool ResetBrainOnEnable = false;
    float ActionsFrequency = 0.0f;
    float DecisionFrequency = 0.0f;
    Ref<Transform> Target;
    Vec3 _lastKnownTargetPosition{};

    // Null before the first state is current.
    [[nodiscard]] const AIState* CurrentState() const;
    // Empty before the first state is current.
    [[nodiscard]] std::string CurrentStateName() const;
    // Seconds of scaled time since the current state was entered.
    [[nodiscard]] float TimeInThisState() const;
    // The Character on this object or in its parents, if any.
    [[nodiscard]] Character* Owner() const;

    void TransitionToState(std::string_view newStateName);
    // Exits the current state (if any) and enters the first one, even when it is the current one;
    // the frequency timers restart. Initialization is not run again. Without states nothing is current.
    void ResetBrain();
    void SetBrainActive(bool active) { BrainActive = active; }

    // Every action / decision on the brain's object, in component order.
    [[nodiscard]] const std::vector<AIAction*>& Actions() const;
    [[nodiscard]] const std::vector<AIDecision*>& Decisions() const;
    // First component with that label, or null.
    [[nodiscard]] AIAction* FindAction(std::string_view label) const;
    [[nodiscard]] AIDecision* FindDecision(std::string_view label) const;

    // Called after every state change with the old name (empty for none) and the new one.
    int AddStateChangeListener(StateChangeListener listener);
    void RemoveStateChangeListener(int id);

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void WarmUp(FrameHook hook) const override;

    static void Reflect(TypeBuilder<AIBrain>& t);

  private:
    struct ResolvedTransition {
        Ref<AIDecision> decision;
        std::string trueState;
        std::string falseState;
    };
    struct ResolvedState {
        std::string name;
        std::vector<Ref<AIAction>> actions;  // once each, in listed order
        std::vector<ResolvedTransition> transitions;
        std::vector<Ref<AIDecision>> decisions;  // of the transitions, once each
    };
    struct PendingSwitch {
        int index;
        bool force;
    };

    // Finds, initialises and resolves once; safe to call before Start.
    void EnsureInitialized();
    void Resolve();
    [[nodiscard]] int FindStateIndex(std::string_view name) const;
    // Leaves the current state and enters `index` (force: even when it is current).
    void SwitchTo(int index, bool force);
    void RunSwitch(int index, bool force);
    void PerformActions();
    void CheckTransitions();
    void ErrorOnce(const std::string& message);
    [[nodiscard]] std::string Describe() const;
    [[nodiscard]] double Now() const;
    void RefreshLists() const;
    void RefreshWarm();

    bool _initialized = false;
    std::vector<ResolvedState> _states;
    int _current = -1;
    double _enteredAt = 0.0;
    double _lastActions = 0.0;
    double _lastDecisions = 0.0;
    bool _actionsDue = true;
    bool _decisionsDue = true;
    std::uint64_t _switchCount = 0;
    bool _switching = false;
    std::optional<PendingSwitch> _pending;

    std::vector<Ref<AIAction>> _actionRefs;
    std::vector<Ref<AIDecision>> _decisionRefs;
    mutable std::vector<AIAction*> _actions;
    mutable std::vector<AIDecision*> _decisions;

    std::vector<std::pair<int, StateChangeListener>> _listeners;
    int _nextListenerId = 1;
    std::set<std::string, std::less<>> _reported;
};

}  // namespace kep
