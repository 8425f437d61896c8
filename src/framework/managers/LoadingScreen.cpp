#include "framework/managers/LoadingScreen.hpp"

#include <memory>
#include <utility>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {
namespace {

// The pending target lives with the runtime, so runtimes made one after another never share it.
struct LoadingTarget : RuntimeService {
    std::string scene;
    std::string failed;
};

LoadingTarget& TargetOf(Runtime& runtime) {
    if (auto* target = runtime.GetService<LoadingTarget>()) return *target;
    return runtime.AddService(std::make_unique<LoadingTarget>());
}

}  // namespace

void LoadingScreen::Reflect(TypeBuilder<LoadingScreen>& t) {
    t.Field("LoadingDelay", &LoadingScreen::LoadingDelay);
    t.Field("ErrorSceneName", &LoadingScreen::ErrorSceneName);
}

bool LoadingScreen::LoadScene(Runtime& runtime, std::string_view sceneName,
                              std::string_view loadingSceneName) {
    SceneManager& scenes = runtime.Scenes();
    if (!scenes.HasScene(sceneName)) {
        // Checked here rather than after the loading scene: that would leave the game stuck in it.
        Log::Error("LoadingScreen: scene '" + std::string(sceneName) + "' is not registered");
        return false;
    }
    if (sceneName != loadingSceneName && scenes.HasScene(loadingSceneName)) {
        TargetOf(runtime).scene = std::string(sceneName);
        scenes.LoadScene(loadingSceneName);
    } else {
        TargetOf(runtime).scene.clear();
        scenes.LoadScene(sceneName);
    }
    return true;
}

std::string LoadingScreen::SceneToLoad(const Runtime& runtime) {
    const auto* target = runtime.GetService<LoadingTarget>();
    return target ? target->scene : std::string();
}

std::string LoadingScreen::FailedScene(const Runtime& runtime) {
    const auto* target = runtime.GetService<LoadingTarget>();
    return target ? target->failed : std::string();
}

void LoadingScreen::Start() {
    Runtime& runtime = GetRuntime();
    std::string target = std::exchange(TargetOf(runtime).scene, {});
    if (target.empty()) {
        Log::Warning("LoadingScreen: no scene to load");
        return;
    }
    StartRoutine(LoadTargetCo(std::move(target)));
}

Routine LoadingScreen::LoadTargetCo(std::string target) {
    co_await WaitUnscaled(LoadingDelay);
    SceneManager& scenes = GetRuntime().Scenes();
    scenes.LoadScene(target);
    // A load that works replaces this scene at the end of the frame, ending this routine with it.
    co_await NextFrame();
    // The loader has logged the file and what is wrong with it.
    Log::Error("LoadingScreen: scene '" + target + "' could not be loaded");
    TargetOf(GetRuntime()).failed = target;
    if (scenes.HasScene(ErrorSceneName) && ErrorSceneName != target) scenes.LoadScene(ErrorSceneName);
}

}  // namespace kep
