#pragma once
// Where the game keeps saves and prefs.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kep {

// Returns the value of an environment variable, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// First that is set and not empty: the --data-dir value, $KEP_DATA_DIR, $XDG_DATA_HOME/kep (only if
// absolute, as XDG requires), $HOME/.local/share/kep. The default lookup falls back to the account's
// home directory when HOME is unset. With nothing to go on it logs an error and returns an empty path.
[[nodiscard]] std::filesystem::path ResolveDataDirectory(const std::optional<std::string>& cliValue);
[[nodiscard]] std::filesystem::path ResolveDataDirectory(const std::optional<std::string>& cliValue,
                                                         const EnvironmentLookup& lookup);

}  // namespace kep
