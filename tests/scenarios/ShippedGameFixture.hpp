#pragma once
// The shipped game as a player meets it: a runtime on the real content and a data directory of the
// test's own, opened on the start screen. Quitting and restarting makes a fresh runtime on the same
// data directory, as a second launch of the game would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "game/GameTypes.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep {

class ShippedGameFixture : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 50.0f;

    // `prefix` names the data directory; each test gets its own.
    explicit ShippedGameFixture(std::string prefix) : _prefix(std::move(prefix)) {}

    void SetUp() override {
        EnsureTypesRegistered();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = std::filesystem::temp_directory_path() /
                  (_prefix + "-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Boot();
    }
    void TearDown() override {
        rt.reset();
        std::filesystem::remove_all(dataDir);
    }

    // A fresh run on the same data directory, opening on the start screen.
    void Boot() {
        RuntimeOptions options;
        options.dataDirectory = dataDir;
        rt = std::make_unique<Runtime>(options);
        OnRuntimeCreated();
        ASSERT_GT(RegisterContentScenes(rt->Scenes(), "content"), 0);
        ASSERT_TRUE(rt->Scenes().LoadSceneNow("StartScreen"));
        Run(2);
    }
    // Before the start screen loads: where a test installs its platform services or settings.
    virtual void OnRuntimeCreated() {}
    void QuitAndRestart() {
        rt->Quit();
        rt.reset();
        Boot();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) rt->Tick(kDt);
    }
    // A button down for one frame.
    void Press(const char* button) {
        rt->Input().SetButton(button, true);
        Run(1);
        rt->Input().SetButton(button, false);
        Run(2);
    }
    [[nodiscard]] Vec3 PlayerAt() { return rt->FindWithTag("Player")->GetTransform().Position(); }
    // Steers with the movement axes, one axis at a time, until within reach of the point.
    void WalkTo(float x, float y, bool xFirst = true) {
        for (int leg = 0; leg < 2; ++leg) {
            const bool alongX = (leg == 0) == xFirst;
            for (int i = 0; i < 600; ++i) {
                const Vec3 p = PlayerAt();
                const float d = alongX ? x - p.x : y - p.y;
                if (std::fabs(d) < 0.15f) break;
                const float speed = std::fabs(d) < 0.5f ? 0.3f : 1.0f;
                rt->Input().SetAxis(alongX ? "Horizontal" : "Vertical", d > 0 ? speed : -speed);
                Run(1);
            }
            rt->Input().SetAxis("Horizontal", 0);
            rt->Input().SetAxis("Vertical", 0);
            Run(2);
        }
    }

    // A click on a UI object, as the pointer would.
    void Click(const std::string& path) {
        SceneObject* o = rt->Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(UIEventSystem::Of(*rt).ClickOn(*o)) << path;
        Run(2);
    }

    std::filesystem::path dataDir;
    std::unique_ptr<Runtime> rt;

  private:
    std::string _prefix;
};

}  // namespace kep
