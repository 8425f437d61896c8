#pragma once
// The content folder as the game sees it: its records (AssetLoader) and its prefabs, each parsed
// once. A runtime has at most one library, which scene builders and InstantiatePrefab use.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AssetLoader.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {

class Runtime;

namespace detail {
struct PrefabEntry;
}

class ContentLibrary {
  public:
    explicit ContentLibrary(std::filesystem::path directory,
                            const TypeRegistry& registry = TypeRegistry::Global());
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    [[nodiscard]] const std::filesystem::path& Directory() const { return _directory; }
    [[nodiscard]] const TypeRegistry& Registry() const { return _registry; }
    [[nodiscard]] AssetLoader& Assets() { return _assets; }

    [[nodiscard]] std::filesystem::path ScenePath(std::string_view name) const;
    [[nodiscard]] std::filesystem::path PrefabPath(std::string_view name) const;
    // Prefab files by name, sorted.
    [[nodiscard]] std::vector<std::string> PrefabNames() const;

    // The prefab's parsed description with every error it has (nested prefabs included), parsed
    // on first use. `parsing` is set while it is being parsed, which is how cycles show.
    const detail::PrefabEntry& Prefab(std::string_view name);
    // Names of the prefabs being parsed, outermost first (for the cycle message).
    [[nodiscard]] const std::vector<std::string>& PrefabStack() const { return _prefabStack; }

    // The runtime's library, or null.
    [[nodiscard]] static ContentLibrary* Of(Runtime& runtime);
    // The runtime's library for `directory`, made or swapped in as needed. Records already handed
    // out stay valid (they are shared).
    static ContentLibrary& Use(Runtime& runtime, const std::filesystem::path& directory);

  private:
    std::filesystem::path _directory;
    const TypeRegistry& _registry;
    AssetLoader _assets;
    std::map<std::string, std::unique_ptr<detail::PrefabEntry>, std::less<>> _prefabs;
    std::vector<std::string> _prefabStack;
};

}  // namespace kep
