#pragma once
// Scene changes through a loading scene. LoadingScreen::LoadScene remembers the target and loads
// the loading scene; the LoadingScreen component in that scene waits LoadingDelay (unscaled, so a
// paused game still moves on) and then loads the target. Without a registered loading scene the
// target loads directly. It raises no game event: leaving a level with a save goes through the
// level manager instead.
// A target that fails to load (its data is broken) would leave the player on the loading scene: the
// component then loads ErrorSceneName instead, whose LoadErrorScreen says which level and why.
#include <string>
#include <string_view>

#include "engine/Component.hpp"
#include "engine/Routine.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Runtime;

class LoadingScreen : public Behaviour {
  public:
    static void Reflect(TypeBuilder<LoadingScreen>& t);

    static constexpr std::string_view DefaultLoadingSceneName = "LoadingScreen";

    // False, with an error logged and nothing loaded, when `sceneName` is not a registered scene.
    static bool LoadScene(Runtime& runtime, std::string_view sceneName,
                          std::string_view loadingSceneName = DefaultLoadingSceneName);
    // The scene the loading scene is about to load; empty when none is pending.
    [[nodiscard]] static std::string SceneToLoad(const Runtime& runtime);
    // The last scene the loading scene could not load; empty when none has failed.
    [[nodiscard]] static std::string FailedScene(const Runtime& runtime);

    float LoadingDelay = 0.5f;
    std::string ErrorSceneName = "LevelLoadError";

    void Start() override;

  private:
    Routine LoadTargetCo(std::string target);
};

}  // namespace kep
