#pragma once
// A designer action list: no-argument callbacks run in list order. Scene data fills these in;
// code may add to them too.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
    // call so a callback that clears the list does not destroy itself mid-call.
    void Invoke() const {
        const std::size_t count = _entries.size();
        for (std::size_t i = 0; i < count && i < _entries.size(); ++i) {
            std::function<void()> call = _entries[i].call;
            if (call) call();
        }
    }

private:
    std::vector<Entry> _entries;
};

}  // namespace kep
