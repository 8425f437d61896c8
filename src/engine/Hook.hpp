#pragma once
// A designer action list: no-argument callbacks run in list order. Scene data fills these in;
// code may add to them too.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.hpp"

namespace kep {

class Hook {
public:
    struct Entry {
        std::function<void()> call;
        std::string description;  // what the data asked for, for logs and tools
    };

    void Add(std::function<void()> call, std::string description = {}) {
        _entries.push_back({std::move(call), std::move(description)});
    }
    void Clear() { _entries.clear(); }
    [[nodiscard]] bool Empty() const { return _entries.empty(); }
    [[nodiscard]] std::size_t Size() const { return _entries.size(); }
    [[nodiscard]] const std::vector<Entry>& Entries() const { return _entries; }

    // Entries added while running are not run this time; each callback is copied before the
    // call so a callback that clears the list does not destroy itself mid-call. A list that is
    // already running is not run again from inside itself (a button whose action presses it would
    // recurse until the stack ends): that call is refused with a warning.
    void Invoke() const {
        if (_running.on) {
            Log::Warning("Hook: the action list " +
                         (_entries.empty() ? std::string("(empty)") : "'" + _entries.front().description + "'") +
                         " is already running; the call that would run it again inside itself is refused");
            return;
        }
        _running.on = true;
        struct Reset {
            const Hook& hook;
            ~Reset() { hook._running.on = false; }
        } reset{*this};
        const std::size_t count = _entries.size();
        for (std::size_t i = 0; i < count && i < _entries.size(); ++i) {
            std::function<void()> call = _entries[i].call;
            if (call) call();
        }
    }
    [[nodiscard]] bool Running() const { return _running.on; }

private:
    // Not copied: a copy made while the original runs is not itself running.
    struct RunningFlag {
        bool on = false;
        RunningFlag() = default;
        RunningFlag(const RunningFlag&) {}
        RunningFlag& operator=(const RunningFlag&) { return *this; }
    };

    std::vector<Entry> _entries;
    mutable RunningFlag _running;
};

}  // namespace kep
