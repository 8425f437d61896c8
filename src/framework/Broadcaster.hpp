#pragma once
// A listener list for the framework's broadcast events. Main thread only.
// - Adding a listener that is already there changes nothing; removing an absent one is silent.
// - Trigger calls the listeners from the most recently added to the earliest.
// - During a trigger, a listener removed before it is reached is skipped (it may be disabled or
//   about to be destroyed) and one added is not called until the next trigger. Nothing is erased
//   while a trigger runs, so nested triggers keep valid indices; holes are compacted afterwards.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace kep {

template <class TListener>
class Broadcaster {
public:
    void Add(TListener* listener) {
        if (!listener || std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end()) return;
        _listeners.push_back(listener);
    }

    void Remove(TListener* listener) {
        auto it = std::find(_listeners.begin(), _listeners.end(), listener);
        if (!listener || it == _listeners.end()) return;
        if (_depth > 0) {
            *it = nullptr;
            _holes = true;
        } else {
            _listeners.erase(it);
        }
    }

    template <class F>
    void Trigger(F&& call) {
        if (_listeners.empty()) return;
        ++_depth;
        struct Leave {
            Broadcaster& b;
            ~Leave() {
                if (--b._depth == 0 && b._holes) {
                    std::erase(b._listeners, nullptr);
                    b._holes = false;
                }
            }
        } leave{*this};
        for (std::size_t i = _listeners.size(); i-- > 0;)
            if (TListener* l = _listeners[i]) call(*l);
    }

    [[nodiscard]] std::size_t Count() const {
        return static_cast<std::size_t>(std::count_if(_listeners.begin(), _listeners.end(), [](auto* l) { return l; }));
    }

private:
    std::vector<TListener*> _listeners;
    int _depth = 0;
    bool _holes = false;
};

}  // namespace kep
