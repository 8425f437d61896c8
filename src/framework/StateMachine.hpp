#pragma once
// A small state machine for character states: the current and previous state, and listeners told
// of every change. Changing to the current state is not a change.
#include <functional>
#include <utility>
#include <vector>

namespace kep {

template <class TState>
class StateMachine {
public:
    using Listener = std::function<void(TState previous, TState current)>;

    explicit StateMachine(TState initial = TState{}) : _current(initial), _previous(initial) {}

    [[nodiscard]] TState CurrentState() const { return _current; }
    [[nodiscard]] TState PreviousState() const { return _previous; }

    void ChangeState(TState next) {
        if (next == _current) return;
        _previous = _current;
        _current = next;
        for (std::size_t i = 0; i < _listeners.size(); ++i) _listeners[i].second(_previous, _current);
    }
    // Sets the state back to `state` without telling listeners (character reset).
    void Reset(TState state) { _current = _previous = state; }

    int AddListener(Listener listener) {
        _listeners.emplace_back(_nextId, std::move(listener));
        return _nextId++;
    }
    void RemoveListener(int id) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
            if (it->first == id) {
                _listeners.erase(it);
                return;
            }
        }
    }

private:
    TState _current;
    TState _previous;
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 1;
};

}  // namespace kep
