/*
 * Holds the registered scenes and swaps the active one. LoadScene only notes a name;
 * PerformPendingLoad later passes it to LoadSceneNow, which builds a new scene with its objects
 * asleep, tears down the old one, makes the new one active, wakes its roots and calls the
 * listeners. While a builder runs, _building redirects new objects into the unfinished scene. The
 * persistent scene is left alone by loads and emptied only by UnloadAll.
 */
#include "engine/SceneManager.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"

namespace kep {

// Neither of these scenes is registered; their build index of -1 is one that FindScene rejects.
SceneManager::SceneManager(Runtime& runtime)
    : _runtime(runtime),
      _active(std::make_unique<Scene>(runtime, "Untitled", "", -1)),
      _persistent(std::make_unique<Scene>(runtime, "DontDestroyOnLoad", "", -1)) {}

SceneManager::~SceneManager() = default;

int SceneManager::RegisterScene(std::string name, std::string path, SceneBuilder builder) {
    for (SceneInfo& info : _registered) {
        if (info.name == name) {
            info.path = std::move(path);
            info.builder = std::move(builder);
            return info.buildIndex;
        }
    }
    // A build index is the position in _registered, and FindScene uses it as a subscript, so
    // entries must not be removed or reordered.
    const int index = static_cast<int>(_registered.size());
    _registered.push_back({std::move(name), std::move(path), index, std::move(builder)});
    return index;
}

// The pointer leads into a vector, so registering another scene can invalidate it.
const SceneInfo* SceneManager::FindScene(std::string_view name) const {
    for (const SceneInfo& info : _registered)
        if (info.name == name) return &info;
    return nullptr;
}

const SceneInfo* SceneManager::FindScene(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_registered.size())) return nullptr;
    return &_registered[static_cast<std::size_t>(buildIndex)];
}

bool SceneManager::HasScene(std::string_view name) const { return FindScene(name) != nullptr; }

void SceneManager::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered");
        return;
    }
    _pending = std::string(name);
}

void SceneManager::LoadScene(int buildIndex) {
    const SceneInfo* info = FindScene(buildIndex);
    if (!info) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return;
    }
    _pending = info->name;
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
    const int id = _nextListenerId++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [id](const Listener& l) { return l.id == id; }),
                     _listeners.end());
}

bool SceneManager::PerformPendingLoad() {
    if (_pending.empty()) return false;
    // The request is cleared before the load starts, so a LoadScene call made by a callback during
    // the load survives as the next request.
    const std::string name = std::exchange(_pending, {});
    return LoadSceneNow(name);
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    const SceneInfo* info = FindScene(name);
    if (!info) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered");
        return false;
    }
    auto fresh = std::make_unique<Scene>(_runtime, info->name, info->path, info->buildIndex);
    fresh->_building = true;
    _building = fresh.get();
    const SceneBuilder builder = info->builder;  // the builder may re-register scenes
    bool ok = false;
    try {
        // A scene without a builder counts as built and is simply empty.
        ok = !builder || builder(*fresh);
    } catch (const std::exception& e) {
        Log::Error("Scene '" + std::string(name) + "' failed to build: " + e.what());
    }
    _building = nullptr;
    if (!ok) {
        // Nothing of it woke up, so dropping it runs no callbacks; the running scene stays.
        while (!fresh->Roots().empty()) _runtime.DestroyTree(*fresh->Roots().back());
        return false;
    }

    // Services are told while the old scene still has all its objects. The index loop copes with a
    // service being added by one of these calls.
    for (std::size_t i = 0; i < _runtime._services.size(); ++i) _runtime._services[i]->OnSceneUnloading(_runtime, *_active);
    while (!_active->Roots().empty()) _runtime.DestroyImmediate(*_active->Roots().back());
    _active = std::move(fresh);
    // The flag has to drop before the refresh below, because objects of a scene under construction
    // count as inactive.
    _active->_building = false;
    // Iterates a copy because waking objects may create or move roots. A root that has moved to
    // another scene meanwhile is skipped.
    const std::vector<SceneObject*> roots = _active->Roots();
    for (SceneObject* root : roots) {
        if (root->_scene == _active.get()) root->RefreshActive();
    }
    // Called from a copy, so listeners may add or remove listeners. One removed during this loop
    // is still called this time.
    const auto listeners = _listeners;
    for (const Listener& l : listeners) l.call(*_active);
    return true;
}

// Services hear only of the active scene. Roots go last to first, the end from which RemoveRoot
// searches.
void SceneManager::UnloadAll() {
    for (std::size_t i = 0; i < _runtime._services.size(); ++i) _runtime._services[i]->OnSceneUnloading(_runtime, *_active);
    while (!_active->Roots().empty()) _runtime.DestroyImmediate(*_active->Roots().back());
    while (!_persistent->Roots().empty()) _runtime.DestroyImmediate(*_persistent->Roots().back());
}

}  // namespace kep
