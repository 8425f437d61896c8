#pragma once
// A code-side listener list keyed by id, for notifications that subscribers must be able to leave
// again (a component subscribing when enabled and unsubscribing when disabled). Designer action
// lists are Hooks; this is for code. Main thread only.
// - Listeners are called in the order they were added.
// - A listener removed during a notification before it is reached is skipped; one added during a
//   notification is first called by the next one.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace kep {

template <class... Args>
class Notification {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns the id to remove the listener with; never 0.
    int Add(Listener listener) {
        _entries.push_back({_nextId, std::move(listener)});
        return _nextId++;
    }
    // Unknown ids (and 0) are ignored.
    void Remove(int id) {
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            if (_entries[i].id != id) continue;
            if (_depth > 0) {
                _entries[i].id = 0;
                _holes = true;
            } else {
                _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }

    void Notify(Args... args) {
        ++_depth;
        const std::size_t count = _entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (_entries[i].id == 0) continue;
            Listener call = _entries[i].call;  // the listener may remove itself mid-call
            if (call) call(args...);
        }
        if (--_depth == 0 && _holes) {
            std::erase_if(_entries, [](const Entry& e) { return e.id == 0; });
            _holes = false;
        }
    }

    [[nodiscard]] std::size_t Count() const {
        std::size_t n = 0;
        for (const Entry& e : _entries) n += e.id != 0 ? 1 : 0;
        return n;
    }

  private:
    struct Entry {
        int id;
        Listener call;
    };
    std::vector<Entry> _entries;
    int _nextId = 1;
    int _depth = 0;
    bool _holes = false;
};

}  // namespace kep
