/*
 * Holds the ordered layer names in one shared table and finds a name's position by searching it.
 * That position is the sort key, so indices taken before Set or ResetToDefaults may no longer fit.
 */
#include "render/SortingLayers.hpp"

#include <set>

#include "engine/Log.hpp"

namespace kep {
namespace {

std::vector<std::string> DefaultNames() {
    return {"Background", "Ground", "Default", "Objects", "Characters", "Foreground", "Unlit", "Overlay"};
}

// Built on first use, so static initialisers elsewhere can call in early.
std::vector<std::string>& Table() {
    static std::vector<std::string> names = DefaultNames();
    return names;
}

}  // namespace

const std::vector<std::string>& SortingLayers::Names() {
    return Table();
}

int SortingLayers::IndexOf(std::string_view name) {
    const auto& names = Table();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

int SortingLayers::SortIndex(std::string_view name) {
    const int index = IndexOf(name);
    if (index >= 0) return index;
    // Lives as long as the process; replacing the table does not make a name warn again.
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(std::string(name)).second)
        Log::Warning("Unknown sorting layer '" + std::string(name) + "': drawn in Default");
    // Index 2 with the default names.
    const int fallback = IndexOf("Default");
    return fallback >= 0 ? fallback : 0;
}

void SortingLayers::Set(std::vector<std::string> names) {
    Table() = std::move(names);
}

void SortingLayers::ResetToDefaults() {
    Table() = DefaultNames();
}

}  // namespace kep
