/*
 * Provides scene-name and text-search helpers that keep no state; the index look-up finds a path
 * and hands it to the path helper.
 */
#include "game/core/Utilities.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/SceneManager.hpp"

namespace kep {

std::string Utilities::NameFromIndex(int BuildIndex) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) return {};
    const SceneInfo* info = runtime->Scenes().FindScene(BuildIndex);
    if (!info) return {};
    return SceneNameFromPath(info->path);
}

std::string Utilities::SceneNameFromPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    // Searched after the folders are gone, so a dot in a folder name cannot cut the path:
    // "v1.2/Level1" gives "Level1".
    const std::size_t dot = path.rfind('.');
    if (dot != std::string_view::npos) path = path.substr(0, dot);
    return std::string(path);
}

bool Utilities::StringContains(std::string_view nameString, std::string_view searchString) {
    std::string lowered(nameString);
    // Lowers ASCII letters only: "FlashLight" matches "light" but not "Light".
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return lowered.find(searchString) != std::string::npos;
}

}  // namespace kep
