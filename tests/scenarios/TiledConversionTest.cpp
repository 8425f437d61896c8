// A scene file turned into a Tiled map by scripts/scene-to-tiled builds the same objects: the same
// paths, places, tags, layers and components.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/ContentLibrary.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/SceneObject.hpp"
#include "game/GameTypes.hpp"

namespace kep {
namespace {

namespace fs = std::filesystem;

// Every object of the scene, by path: where it is and what it carries.
std::map<std::string, std::string> Describe(const fs::path& content, const std::string& scene) {
    Runtime rt;
    std::map<std::string, std::string> out;
    ContentLibrary library(content);
    rt.Scenes().RegisterScene("Check", "", [&](Scene& s) {
        EXPECT_TRUE(LoadSceneFile(s, content / "scenes" / scene, library).empty()) << scene;
        s.Visit([&](SceneObject& o) {
            const Vec3 p = o.GetTransform().Position();
            std::string d = o.Tag() + " " + std::to_string(o.Layer()) + " " + std::to_string(p.x) + "," +
                            std::to_string(p.y) + (o.ActiveSelf() ? "" : " inactive");
            for (const auto& c : o.Components()) d += " " + std::string(typeid(*c).name());
            out[o.Path()] = d;
            return true;
        });
        return false;  // looked at, not kept
    });
    (void)rt.Scenes().LoadSceneNow("Check");
    return out;
}

TEST(TiledConversion, ALevelTurnedIntoAMapBuildsTheSameObjects) {
    EnsureTypesRegistered();
    const fs::path copy = fs::temp_directory_path() / ("kep-tiled-" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::copy("content", copy, fs::copy_options::recursive);
    for (const char* level : {"Level1", "Level2", "SecurityWing", "StealthTest"}) {
        const std::string json = std::string(level) + ".json";
        if (!fs::exists(copy / "scenes" / json)) continue;  // already a map
        const auto before = Describe(copy, json);
        const std::string command = "python3 scripts/scene-to-tiled --replace " + (copy / "scenes" / json).string() +
                                    " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(Describe(copy, std::string(level) + ".tmj"), before) << level;
    }
    fs::remove_all(copy);
}

}  // namespace
}  // namespace kep
