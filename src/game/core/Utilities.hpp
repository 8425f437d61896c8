#pragma once
// Small static helpers.
#include <string>
#include <string_view>

namespace kep {

class Utilities {
  public:
    Utilities() = delete;

    // The name of the scene at that build index in the current runtime: its path without the
    // folders (up to the last "/") and without the extension (from the last "."). Empty when no
    // scene has that index.
    [[nodiscard]] static std::string NameFromIndex(int BuildIndex);
    // The path form of the above: "Scenes/Level1.scene" gives "Level1".
    [[nodiscard]] static std::string SceneNameFromPath(std::string_view path);
    // True when the lower-cased nameString contains searchString as given (only the first argument
    // is lower-cased: callers pass lower-case search text).
    [[nodiscard]] static bool StringContains(std::string_view nameString, std::string_view searchString);
};

}  // namespace kep
