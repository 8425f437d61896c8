#pragma once
// Scenes registered by name with a build index; loads are requests performed at the end of the
// frame. A load builds the new scene first and only then tears down the old one, so a scene
// that fails to build leaves the running one untouched.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Scene.hpp"

namespace kep {

// Fills a fresh scene. Returns false (after logging why) when the scene cannot be built.
using SceneBuilder = std::function<bool(Scene&)>;

struct SceneInfo {
    std::string name;
    std::string path;
    int buildIndex = -1;
    SceneBuilder builder;
};

class SceneManager {
public:
    explicit SceneManager(Runtime& runtime);
    ~SceneManager();

    // Registering a name again replaces its builder and keeps its build index.
    int RegisterScene(std::string name, std::string path, SceneBuilder builder);
    [[nodiscard]] bool HasScene(std::string_view name) const;
    [[nodiscard]] const SceneInfo* FindScene(std::string_view name) const;
    [[nodiscard]] const SceneInfo* FindScene(int buildIndex) const;
    [[nodiscard]] const std::vector<SceneInfo>& Registered() const { return _registered; }

    // Unknown names are logged and ignored. The last request of a frame wins.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    [[nodiscard]] bool HasPendingLoad() const { return !_pending.empty(); }
    [[nodiscard]] const std::string& PendingLoad() const { return _pending; }

    [[nodiscard]] Scene& ActiveScene() const { return *_active; }
    [[nodiscard]] const std::string& ActiveSceneName() const { return _active->Name(); }
    // Objects moved here with DontDestroyOnLoad.
    [[nodiscard]] Scene& PersistentScene() const { return *_persistent; }
    // Where new objects go: the scene being built during a load, else the active scene.
    [[nodiscard]] Scene& TargetScene() const { return _building ? *_building : *_active; }

    int AddSceneLoadedListener(std::function<void(Scene&)> listener);
    void RemoveSceneLoadedListener(int id);

    // Runs the pending load, if any. Called by the runtime at the end of the frame.
    bool PerformPendingLoad();
    // Loads now; for start-up and tests.
    bool LoadSceneNow(std::string_view name);
    // Destroys everything in every scene (runtime teardown).
    void UnloadAll();

private:
    Runtime& _runtime;
    std::vector<SceneInfo> _registered;
    std::string _pending;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    Scene* _building = nullptr;
    struct Listener {
        int id;
        std::function<void(Scene&)> call;
    };
    std::vector<Listener> _listeners;
    int _nextListenerId = 1;
};

}  // namespace kep
