#pragma once
// Shared by the noise and hiding tests: every data type registered, scenes written to a scratch
// content folder, and a runtime with physics ticked at a fixed step.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/FrameworkTypes.hpp"
#include "game/GameTypes.hpp"
#include "game/noise/NoiseTypes.hpp"
#include "game/player/PlayerTypes.hpp"
#include "physics/PhysicsTypes.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep::test {

// Every type the shipped prefabs may name (they carry renderers and more than noise and hiding).
inline void RegisterNoiseAndPlayerData() { EnsureTypesRegistered(); }

class GameSceneTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 0.02f;

    GameSceneTest() {
        RegisterNoiseAndPlayerData();
        _dir = std::filesystem::temp_directory_path() /
               ("kep-game-scene-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(_dir / "scenes");
        std::filesystem::create_directories(_dir / "prefabs");
    }
    ~GameSceneTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    // Writes content/scenes/<name>.json and loads it now.
    bool LoadScene(const std::string& name, const std::string& json) {
        std::ofstream(_dir / "scenes" / (name + ".json")) << json;
        RegisterContentScenes(rt.Scenes(), _dir);
        return rt.Scenes().LoadSceneNow(name);
    }
    void CopyPrefab(const std::string& name) {
        std::filesystem::copy_file(std::filesystem::path("content/prefabs") / (name + ".json"),
                                   _dir / "prefabs" / (name + ".json"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void Tick(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) rt.Tick(dt);
    }
    [[nodiscard]] SceneObject& Find(const std::string& path) const {
        SceneObject* o = rt.Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class T>
    [[nodiscard]] T& Get(const std::string& path) const {
        T* c = Find(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }

    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::Of(rt);

  private:
    std::filesystem::path _dir;
};

}  // namespace kep::test
