/*
 * Finds scenes and prefabs under one content folder and keeps the parsed prefabs in memory. A
 * runtime holds its library through a private service, which Use creates or refills and Of looks
 * up without creating. Prefab is the caching entry point: it stores an entry first and then has it
 * parsed, and nested prefabs come back through the same call.
 */
#include "engine/ContentLibrary.hpp"

#include <algorithm>

#include "engine/ObjectSpec.hpp"
#include "engine/Runtime.hpp"

namespace kep {
namespace {

// Holds the runtime's library; the library itself can be swapped for another folder.
class ContentService final : public RuntimeService {
  public:
    std::unique_ptr<ContentLibrary> library;
};

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path directory, const TypeRegistry& registry)
    : _directory(std::move(directory)), _registry(registry), _assets(_directory, registry) {}

ContentLibrary::~ContentLibrary() = default;

std::filesystem::path ContentLibrary::ScenePath(std::string_view name) const {
    return _directory / "scenes" / (std::string(name) + ".json");
}

std::filesystem::path ContentLibrary::PrefabPath(std::string_view name) const {
    return _directory / "prefabs" / (std::string(name) + ".json");
}

std::vector<std::string> ContentLibrary::PrefabNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads make a missing prefabs folder give an empty list instead of an
    // exception.
    for (auto it = std::filesystem::directory_iterator(_directory / "prefabs", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            names.push_back(it->path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

const detail::PrefabEntry& ContentLibrary::Prefab(std::string_view name) {
    if (auto it = _prefabs.find(name); it != _prefabs.end()) return *it->second;
    auto owned = std::make_unique<detail::PrefabEntry>();
    detail::PrefabEntry& entry = *owned;
    // Stored before parsing, so a prefab that reaches itself again finds this entry with parsing
    // still set instead of recursing for ever. A prefab with errors stays cached too and is not
    // parsed twice.
    _prefabs.emplace(std::string(name), std::move(owned));
    entry.parsing = true;
    _prefabStack.emplace_back(name);
    detail::ParsePrefabFile(*this, name, entry);
    _prefabStack.pop_back();
    entry.parsing = false;
    return entry;
}

ContentLibrary* ContentLibrary::Of(Runtime& runtime) {
    auto* service = runtime.GetService<ContentService>();
    return service ? service->library.get() : nullptr;
}

ContentLibrary& ContentLibrary::Use(Runtime& runtime, const std::filesystem::path& directory) {
    auto* service = runtime.GetService<ContentService>();
    if (!service) service = &runtime.AddService(std::make_unique<ContentService>());
    // A swap destroys the old library and its prefab entries, so references to either must not be
    // kept across a call with another directory.
    if (!service->library || service->library->Directory() != directory)
        service->library = std::make_unique<ContentLibrary>(directory);
    return *service->library;
}

}  // namespace kep
