#pragma once
// The designer's lint (`kep check`): loads every scene, prefab and record under a content folder
// and reports every error, not just the first. Scenes are built into a throwaway runtime and
// dropped before anything in them wakes, so no game code runs.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kep {

class Scene;
class ContentLibrary;
struct DataError;

struct ContentReport {
    // "file: /json/pointer: message", in the order found, each once.
    std::vector<std::string> errors;
    int scenes = 0;
    int prefabs = 0;
    int assets = 0;
};

// Uses the types registered in TypeRegistry::Global().
ContentReport CheckContent(const std::filesystem::path& contentDirectory);

// A check a higher layer adds to CheckContent (item ids, say): called with every scene file and
// prefab once built (before anything in it wakes; `file` names it), and once with no scene for the
// library as a whole. It appends what it finds to `errors`.
using ContentCheckHook = std::function<void(const Scene* scene, const std::string& file, ContentLibrary& content,
                                            std::vector<DataError>& errors)>;
void AddContentCheck(ContentCheckHook hook);

}  // namespace kep
