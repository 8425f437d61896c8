// libFuzzer target: scene and prefab loading. Each input is loaded as a scene file, as a prefab
// placed in a scene, and as a map drawn in Tiled, with every game type registered and the shipped prefabs beside it (the seed
// corpus is the shipped scenes and prefabs). Loading builds into a scene that is thrown away before
// anything wakes, as `kep check` does. It must end without a crash, in check mode and in play mode
// alike, with the same first error, and no error may quote more than a short line of the input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ContentLibrary.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "game/GameTypes.hpp"

namespace {

namespace fs = std::filesystem;
using namespace kep;

struct World {
    fs::path dir;
    Runtime runtime;

    World() : dir(fs::temp_directory_path() / ("kep_fuzz_scene_" + std::to_string(::getpid()))) {
        EnsureTypesRegistered();
        Log::SetConsoleEnabled(false);
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::copy(KEP_CONTENT_DIR "/prefabs", dir / "prefabs", fs::copy_options::recursive);
        fs::copy(KEP_CONTENT_DIR "/tilesets", dir / "tilesets", fs::copy_options::recursive);
        std::ofstream(dir / "scenes/Placed.json") << R"({ "objects": [ { "prefab": "FuzzInput", "name": "P" } ] })";
    }
    ~World() { fs::remove_all(dir); }

    // The errors of one load; nothing of it wakes.
    std::vector<DataError> Load(const fs::path& file, bool keepGoing) {
        ContentLibrary content(dir);  // fresh, so the input prefab is parsed again
        std::vector<DataError> errors;
        runtime.Scenes().RegisterScene("Fuzz", "", [&](Scene& scene) {
            SceneLoadOptions options;
            options.keepGoing = keepGoing;
            options.log = false;
            errors = LoadSceneFile(scene, file, content, options);
            return false;
        });
        (void)runtime.Scenes().LoadSceneNow("Fuzz");
        return errors;
    }
};

bool SameFirstErrorAndShort(World& world, const fs::path& file) {
    const std::vector<DataError> check = world.Load(file, true);
    const std::vector<DataError> play = world.Load(file, false);
    if (check.empty() != play.empty()) return false;
    if (!check.empty() && !(check.front() == play.front())) return false;
    for (const DataError& e : check)
        if (e.ToString().size() > 1500) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(world.dir / "scenes/Fuzz.json", std::ios::binary | std::ios::trunc) << text;
    std::ofstream(world.dir / "prefabs/FuzzInput.json", std::ios::binary | std::ios::trunc) << text;
    std::ofstream(world.dir / "scenes/Fuzz.tmj", std::ios::binary | std::ios::trunc) << text;
    if (!SameFirstErrorAndShort(world, world.dir / "scenes/Fuzz.json")) __builtin_trap();
    if (!SameFirstErrorAndShort(world, world.dir / "scenes/Placed.json")) __builtin_trap();
    if (!SameFirstErrorAndShort(world, world.dir / "scenes/Fuzz.tmj")) __builtin_trap();
    return 0;
}
