#pragma once
// The designer's lint (`kep check`): loads every scene, prefab and record under a content folder
// and reports every error, not just the first. Scenes are built into a throwaway runtime and
// dropped before anything in them wakes, so no game code runs.
#include <filesystem>
#include <string>
#include <vector>

namespace kep {

struct ContentReport {
    // "file: /json/pointer: message", in the order found, each once.
    std::vector<std::string> errors;
    int scenes = 0;
    int prefabs = 0;
    int assets = 0;
};

// Uses the types registered in TypeRegistry::Global().
ContentReport CheckContent(const std::filesystem::path& contentDirectory);

}  // namespace kep
