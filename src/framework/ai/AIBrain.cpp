/*
 * Runs an AI brain by turning the designer's text labels into component references once, then
 * working from that copy. EnsureInitialized does this before Start, TransitionToState or
 * ResetBrain goes further. Update performs the current state's actions, then asks its decisions,
 * each on its own timer. Transitions and resets go through SwitchTo, which queues requests made
 * during a switch, while RunSwitch carries out one. _switchCount rises with each, so code that has
 * just called a component can tell that the state changed beneath it.
 */
#include "framework/ai/AIBrain.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Prefetch.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/ai/AIAction.hpp"
#include "framework/ai/AIDecision.hpp"
#include "framework/character/Character.hpp"

namespace kep {
namespace {

// Frame times are sums of float steps: a frequency of 0.1 s must not miss its frame by rounding.
constexpr double kTimeSlack = 1e-6;

// A chain of transitions longer than this (each entry asking for the next) is a loop in the data.
constexpr int kMaxChainedSwitches = 32;

template <class T>
void AppendOnce(std::vector<Ref<T>>& list, T* item) {
    // The linear search keeps listed order: labels a, b, a give a, b.
    if (std::find(list.begin(), list.end(), Ref<T>(item)) == list.end()) list.emplace_back(item);
}

}  // namespace

void AITransition::Reflect(TypeBuilder<AITransition>& t) {
    t.Field("Decision", &AITransition::Decision);
    t.Field("TrueState", &AITransition::TrueState);
    t.Field("FalseState", &AITransition::FalseState);
}

// These strings are the keys used in the scene data, so renaming one means changing that data too.
void AIState::Reflect(TypeBuilder<AIState>& t) {
    t.Field("StateName", &AIState::StateName);
    t.Field("Actions", &AIState::Actions);
    t.Field("Transitions", &AIState::Transitions);
}

// Fills only an empty _brain, since EnsureInitialized may have set it already.
void AIAction::Awake() {
    if (!_brain) _brain = GetComponent<AIBrain>();
}

void AIAction::Reflect(TypeBuilder<AIAction>& t) {
    t.Field("Label", &AIAction::Label);
}

void AIDecision::Awake() {
    if (!_brain) _brain = GetComponent<AIBrain>();
}

void AIDecision::Reflect(TypeBuilder<AIDecision>& t) {
    t.Field("Label", &AIDecision::Label);
}

// The result points into States, so changing that vector can invalidate it. It is also null when
// the entry was renamed or removed after Resolve.
const AIState* AIBrain::CurrentState() const {
    if (_current < 0) return nullptr;
    // The resolved copy carries the name; the designer's entry carries the rest.
    const std::string& name = _states[static_cast<std::size_t>(_current)].name;
    for (const AIState& s : States)
        if (s.StateName == name) return &s;
    return nullptr;
}

std::string AIBrain::CurrentStateName() const {
    return _current < 0 ? std::string() : _states[static_cast<std::size_t>(_current)].name;
}

float AIBrain::TimeInThisState() const {
    // Subtracting in double before narrowing keeps short durations exact even when the clock has
    // grown large.
    return _current < 0 ? 0.0f : static_cast<float>(Now() - _enteredAt);
}

Character* AIBrain::Owner() const {
    return GetComponentInParent<Character>(true);
}

// BrainActive is not consulted here, so a stopped brain can still be moved to another state.
void AIBrain::TransitionToState(std::string_view newStateName) {
    EnsureInitialized();
    const int index = FindStateIndex(newStateName);
    if (index < 0) {
        ErrorOnce(Describe() + ": no state named \"" + std::string(newStateName) + "\"");
        return;
    }
    SwitchTo(index, false);
}

void AIBrain::ResetBrain() {
    EnsureInitialized();
    _actionsDue = true;
    _decisionsDue = true;
    if (_states.empty()) return;
    SwitchTo(0, true);
}

// The returned vector is refilled by each call to Actions, Decisions, FindAction or FindDecision,
// so don't hold iterators across one.
const std::vector<AIAction*>& AIBrain::Actions() const {
    RefreshLists();
    return _actions;
}

const std::vector<AIDecision*>& AIBrain::Decisions() const {
    RefreshLists();
    return _decisions;
}

AIAction* AIBrain::FindAction(std::string_view label) const {
    for (AIAction* a : Actions())
        if (a->Label == label) return a;
    return nullptr;
}

AIDecision* AIBrain::FindDecision(std::string_view label) const {
    for (AIDecision* d : Decisions())
        if (d->Label == label) return d;
    return nullptr;
}

int AIBrain::AddStateChangeListener(StateChangeListener listener) {
    const int id = _nextListenerId++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void AIBrain::RemoveStateChangeListener(int id) {
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

void AIBrain::Start() {
    // Must be read before EnsureInitialized sets the flag. If code called TransitionToState
    // earlier and _current is 2, fresh is false and Start returns without resetting to 0.
    const bool fresh = !_initialized;
    EnsureInitialized();
    // Code may have chosen a state before the first frame; keep it.
    if (!fresh && _current >= 0) return;
    if (ResetBrainOnStart) {
        ResetBrain();
    } else if (_current < 0 && !_states.empty()) {
        // Set directly, without SwitchTo, so leaving this state later calls OnExitState on
        // components that had no OnEnterState first.
        _current = 0;
        _enteredAt = Now();
    }
}

void AIBrain::OnEnable() {
    if (ResetBrainOnEnable && HasStarted()) ResetBrain();
}

void AIBrain::WarmUp(FrameHook hook) const {
    KEP_ASSERT_FETCHED_AHEAD(AIBrain, _warm);
    if (hook == kUpdate) _warm.Prefetch();
}

// Gathers addresses in order of priority, because add drops whatever no longer fits. With two
// actions, the state and its two lists take 3 places, the actions at most 4 and their MemoryToWarm
// lists 8, so decisions start after at most 15.
void AIBrain::RefreshWarm() {
    _warm.Clear();
    _warmState = _current;
    if (_current < 0) return;
    const ResolvedState& state = _states[static_cast<std::size_t>(_current)];
    std::size_t n = 0;
    auto add = [&](const void* p) {
        if (n < _warm.at.size()) _warm.at[n++] = p;
    };
    auto addRef = [&](HandleId id, const void* target) {
        if (const void* slot = HandleSlotToWarm(id)) add(slot);
        add(target);
    };
    add(&state);
    add(state.actions.data());
    add(state.transitions.data());
    for (const Ref<AIAction>& a : state.actions) addRef(a.Id(), a.Get());
    for (const Ref<AIAction>& a : state.actions)
        if (const AIAction* action = a.Get())
            for (const void* p : action->MemoryToWarm()) add(p);
    for (const ResolvedTransition& t : state.transitions) addRef(t.decision.Id(), t.decision.Get());
}

void AIBrain::Update() {
    if (!BrainActive || _current < 0) return;
    if (_warmState != _current) RefreshWarm();
    // Done before the actions so that they read this frame's position. Once the target is gone,
    // the last copied value stays.
    if (const Transform* target = Target.Get()) _lastKnownTargetPosition = target->Position();
    const double now = Now();
    // The counter is compared rather than _current because a forced reset from state 0 to state 0
    // leaves the index unchanged but must still end the turn.
    const std::uint64_t switches = _switchCount;
    // For 0.1 the threshold is about 0.099999, so an elapsed 0.0999999 counts as due. The timer
    // restarts from now, not from the due time: with 0.06 s frames, 0.1 performs every 0.12 s.
    if (_actionsDue || ActionsFrequency <= 0.0f || now - _lastActions >= ActionsFrequency - kTimeSlack) {
        // Cleared before the actions run, because one of them may call ResetBrain, which sets it
        // again; clearing it afterwards would lose that request.
        _actionsDue = false;
        _lastActions = now;
        PerformActions();
    }
    if (switches != _switchCount || !BrainActive || _current < 0) return;
    if (_decisionsDue || DecisionFrequency <= 0.0f ||
        now - _lastDecisions >= DecisionFrequency - kTimeSlack) {
        _decisionsDue = false;
        _lastDecisions = now;
        CheckTransitions();
    }
}

void AIBrain::EnsureInitialized() {
    if (_initialized) return;
    // Set first, so an Initialization that calls back into the brain returns here instead of
    // starting over.
    _initialized = true;
    // Gathered once: components added to the object later are neither resolved nor listed.
    for (AIAction* a : GetObject().GetComponents<AIAction>()) _actionRefs.emplace_back(a);
    for (AIDecision* d : GetObject().GetComponents<AIDecision>()) _decisionRefs.emplace_back(d);
    // Every brain reference is in place before any initialisation runs: one action may read
    // another's brain while initialising.
    for (const Ref<AIAction>& a : _actionRefs) a->_brain = this;
    for (const Ref<AIDecision>& d : _decisionRefs) d->_brain = this;
    for (const Ref<AIAction>& a : _actionRefs) {
        AIAction* action = a.Get();
        // An earlier Initialization may have destroyed this component, hence the null test. The
        // component's own flag holds it to one Initialization.
        if (!action || action->_initialized) continue;
        action->_initialized = true;
        action->Initialization();
    }
    for (const Ref<AIDecision>& d : _decisionRefs) {
        AIDecision* decision = d.Get();
        if (!decision || decision->_initialized) continue;
        decision->_initialized = true;
        decision->Initialization();
    }
    // Comes last so that labels or States entries set up by an Initialization still count. Until
    // it has run _states is empty, so an Initialization cannot yet switch to a state.
    Resolve();
    if (Character* owner = Owner(); owner && !owner->CharacterBrain) owner->CharacterBrain = this;
}

void AIBrain::Resolve() {
    // _warm holds addresses inside _states, which is rebuilt below. Update runs only with _current
    // at 0 or more, so -1 forces a fresh gathering.
    _warmState = -1;
    // The front() call sits inside decltype and is not evaluated, so an empty list is fine and
    // gives null.
    auto labelled = [](const auto& refs, const std::string& label) {
        using Target = std::remove_cvref_t<decltype(*refs.front().Get())>;
        for (const auto& r : refs) {
            if (Target* t = r.Get(); t && t->Label == label) return t;
        }
        return static_cast<Target*>(nullptr);
    };
    // Each item is compared with those before it and warned about at most once: three equal labels
    // give two warnings, not three. Empty labels are ignored.
    auto warnDuplicates = [this](const auto& refs, const char* kind) {
        for (std::size_t i = 0; i < refs.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (refs[i]->Label == refs[j]->Label && !refs[i]->Label.empty()) {
                    Log::Warning(Describe() + ": two " + kind + "s labelled \"" + refs[i]->Label +
                                 "\"; the first one is used");
                    break;
                }
            }
        }
    };
    warnDuplicates(_actionRefs, "action");
    warnDuplicates(_decisionRefs, "decision");

    _states.clear();
    for (const AIState& state : States) {
        // _states holds only the earlier entries here. The duplicate is still stored, but lookups
        // by name stop at the first.
        if (FindStateIndex(state.StateName) >= 0) {
            Log::Warning(Describe() + ": two states named \"" + state.StateName +
                         "\"; the first one is used");
        }
        ResolvedState resolved;
        resolved.name = state.StateName;
        for (const std::string& label : state.Actions) {
            if (AIAction* action = labelled(_actionRefs, label)) {
                AppendOnce(resolved.actions, action);
            } else {
                ErrorOnce(Describe() + ": state \"" + state.StateName + "\" lists the action \"" + label +
                          "\", but no AIAction on the object has that label");
            }
        }
        for (const AITransition& transition : state.Transitions) {
            ResolvedTransition rt{nullptr, transition.TrueState, transition.FalseState};
            if (AIDecision* decision = labelled(_decisionRefs, transition.Decision)) {
                rt.decision = decision;
                AppendOnce(resolved.decisions, decision);
            } else {
                ErrorOnce(Describe() + ": state \"" + state.StateName +
                          "\" has a transition on the decision \"" + transition.Decision +
                          "\", but no AIDecision on the object has that label");
            }
            // Stored even when its decision is null; CheckTransitions skips such an entry.
            resolved.transitions.push_back(std::move(rt));
        }
        _states.push_back(std::move(resolved));
    }
    // A second pass, because a transition may name a state listed further down.
    for (const ResolvedState& state : _states) {
        for (const ResolvedTransition& t : state.transitions) {
            for (const std::string* target : {&t.trueState, &t.falseState}) {
                if (!target->empty() && FindStateIndex(*target) < 0) {
                    ErrorOnce(Describe() + ": state \"" + state.name + "\" has a transition to \"" + *target +
                              "\", but there is no state of that name");
                }
            }
        }
    }
}

int AIBrain::FindStateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

// One request is remembered at a time: if an OnExitState asks for A and a listener then asks for
// B, B replaces A and only B runs.
void AIBrain::SwitchTo(int index, bool force) {
    if (_switching) {
        // Asked from an entry, an exit or a listener: after the switch under way.
        _pending = PendingSwitch{index, force};
        return;
    }
    _switching = true;
    RunSwitch(index, force);
    for (int chained = 0; _pending; ++chained) {
        const PendingSwitch next = *_pending;
        _pending.reset();
        // After the first switch, 32 queued ones may run (chained 0 to 31). The next is dropped,
        // already removed from _pending, and the brain stays in the state last entered.
        if (chained == kMaxChainedSwitches) {
            ErrorOnce(Describe() + ": state entries keep asking for new states; stopped in \"" +
                      CurrentStateName() + "\"");
            break;
        }
        RunSwitch(next.index, next.force);
    }
    _switching = false;
}

void AIBrain::RunSwitch(int index, bool force) {
    if (index == _current && !force) return;
    std::string from;
    if (_current >= 0) {
        const ResolvedState& old = _states[static_cast<std::size_t>(_current)];
        from = old.name;
        for (const Ref<AIAction>& a : old.actions)
            if (AIAction* action = a.Get()) action->OnExitState();
        for (const Ref<AIDecision>& d : old.decisions)
            if (AIDecision* decision = d.Get()) decision->OnExitState();
    }
    // Changed between the exits and the entries, so OnExitState still sees the old state's name
    // and time, while OnEnterState sees the new one's.
    _current = index;
    _enteredAt = Now();
    ++_switchCount;
    const ResolvedState& now = _states[static_cast<std::size_t>(index)];
    for (const Ref<AIAction>& a : now.actions)
        if (AIAction* action = a.Get()) action->OnEnterState();
    for (const Ref<AIDecision>& d : now.decisions)
        if (AIDecision* decision = d.Get()) decision->OnEnterState();
    // A copy: a listener may add or remove listeners.
    const auto listeners = _listeners;
    // Because of the copy, a listener removed during this round is still called once more, and an
    // added one waits for the next change.
    for (const auto& [id, listener] : listeners)
        if (listener) listener(from, now.name);
}

void AIBrain::PerformActions() {
    const std::uint64_t switches = _switchCount;
    // The reference stays valid while actions run, since _states is filled once by Resolve and not
    // resized afterwards.
    const ResolvedState& state = _states[static_cast<std::size_t>(_current)];
    for (std::size_t i = 0; i < state.actions.size(); ++i) {
        if (AIAction* action = state.actions[i].Get()) action->PerformAction();
        // An action that changed the state or stopped the brain ends this state's turn.
        if (switches != _switchCount || !BrainActive) return;
    }
}

void AIBrain::CheckTransitions() {
    const std::uint64_t switches = _switchCount;
    const ResolvedState& state = _states[static_cast<std::size_t>(_current)];
    for (std::size_t i = 0; i < state.transitions.size(); ++i) {
        const ResolvedTransition& t = state.transitions[i];
        AIDecision* decision = t.decision.Get();
        if (!decision) continue;
        const bool answer = decision->Decide();
        // Decide may itself switch state or stop the brain; its answer then belongs to a state no
        // longer being run.
        if (switches != _switchCount || !BrainActive) return;
        // With TrueState "Investigate" and no FalseState, true switches to Investigate, while
        // false gives an empty name and the next transition is asked.
        const std::string& next = answer ? t.trueState : t.falseState;
        if (next.empty() || next == state.name) continue;
        const int index = FindStateIndex(next);
        if (index < 0) continue;  // reported once when the brain started
        SwitchTo(index, false);
        return;
    }
}

void AIBrain::ErrorOnce(const std::string& message) {
    // Keyed on the whole text, so a bad name requested every frame logs once, while a different
    // bad name still gets its own line.
    if (_reported.insert(message).second) Log::Error(message);
}

std::string AIBrain::Describe() const {
    return "AIBrain " + GetObject().Path();
}

double AIBrain::Now() const {
    return GetRuntime().GetTime().time;
}

void AIBrain::RefreshLists() const {
    // Refs notice destroyed components; the raw lists callers get never hold one.
    if (!_initialized) {
        // Before initialisation there are no refs yet, so the object is asked directly.
        _actions = GetObject().GetComponents<AIAction>();
        _decisions = GetObject().GetComponents<AIDecision>();
        return;
    }
    _actions.clear();
    for (const Ref<AIAction>& a : _actionRefs)
        if (AIAction* action = a.Get()) _actions.push_back(action);
    _decisions.clear();
    for (const Ref<AIDecision>& d : _decisionRefs)
        if (AIDecision* decision = d.Get()) _decisions.push_back(decision);
}

void AIBrain::Reflect(TypeBuilder<AIBrain>& t) {
    t.Field("States", &AIBrain::States);
    t.Field("BrainActive", &AIBrain::BrainActive);
    t.Field("ResetBrainOnStart", &AIBrain::ResetBrainOnStart);
    t.Field("ResetBrainOnEnable", &AIBrain::ResetBrainOnEnable);
    t.Field("ActionsFrequency", &AIBrain::ActionsFrequency);
    t.Field("DecisionFrequency", &AIBrain::DecisionFrequency);
    t.Field("Target", &AIBrain::Target);
    t.Operation("TransitionToState", &AIBrain::TransitionToState);
    t.Operation("ResetBrain", &AIBrain::ResetBrain);
    t.Operation("SetBrainActive", &AIBrain::SetBrainActive);
}

}  // namespace kep
