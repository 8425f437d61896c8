#pragma once
// The runtime owns everything process-wide for one game: scenes, time, input, services,
// the routine scheduler, random source, data directory and prefs. Tests make their own;
// Runtime::Current() is the most recently created one still alive, whatever order they die in.
//
// Frame order of Tick(dt): input update -> services' frame start -> fixed steps (FixedUpdate,
// services' fixed step) -> pending Start calls -> Update -> routines -> LateUpdate ->
// services' frame end -> scene load requested this frame -> destroyed objects removed.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/InputSource.hpp"
#include "engine/Prefs.hpp"
#include "engine/Random.hpp"
#include "engine/Routine.hpp"
#include "engine/RuntimeService.hpp"
#include "engine/SceneManager.hpp"
#include "engine/Time.hpp"

namespace kep {

struct RuntimeOptions {
    std::uint64_t seed = 1;
    // Empty: resolved the usual way (KEP_DATA_DIR, XDG_DATA_HOME, HOME).
    std::filesystem::path dataDirectory;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    [[nodiscard]] static Runtime* Current();

    void Tick(float dt);
    // Calls OnApplicationQuit on every live component, once.
    void Quit();
    [[nodiscard]] bool IsQuitting() const { return _quitting; }

    [[nodiscard]] Time& GetTime() { return _time; }
    [[nodiscard]] const Time& GetTime() const { return _time; }
    [[nodiscard]] InputSource& Input() { return _input; }
    [[nodiscard]] SceneManager& Scenes() { return *_scenes; }
    [[nodiscard]] RoutineScheduler& Routines() { return *_routines; }
    [[nodiscard]] Random& GetRandom() { return _random; }
    [[nodiscard]] Prefs& GetPrefs();
    [[nodiscard]] const std::filesystem::path& DataDirectory() const { return _dataDirectory; }
    void SetDataDirectory(std::filesystem::path dir);

    // A new active, empty object in the target scene (see SceneManager::TargetScene).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Deferred to the end of the frame; children and components go with it. A second request for
    // the same object or component before then is skipped.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Now. Not for use while the frame is iterating the object's own callbacks.
    void DestroyImmediate(SceneObject& object);
    void DontDestroyOnLoad(SceneObject& object);

    // Active objects only; "A/B/C" walks a path from a root.
    [[nodiscard]] SceneObject* Find(std::string_view nameOrPath) const;
    // The first active object with the tag, through the tag index.
    [[nodiscard]] SceneObject* FindWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    // Scene order: the active scene first, then the persistent scene.
    void VisitObjects(const std::function<bool(SceneObject&)>& visitor) const;

    template <class T>
    [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        VisitObjects([&](SceneObject& o) {
            if (!includeInactive && !o.ActiveInHierarchy()) return true;
            for (const auto& c : o.Components()) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    return false;
                }
            }
            return true;
        });
        return found;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitObjects([&](SceneObject& o) {
            if (!includeInactive && !o.ActiveInHierarchy()) return true;
            for (const auto& c : o.Components()) {
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            }
            return true;
        });
        return out;
    }

    template <class T>
    T& AddService(std::unique_ptr<T> service) {
        T& ref = *service;
        _serviceIndex[std::type_index(typeid(T))] = service.get();
        _services.push_back(std::move(service));
        return ref;
    }
    template <class T>
    [[nodiscard]] T* GetService() const {
        auto it = _serviceIndex.find(std::type_index(typeid(T)));
        return it == _serviceIndex.end() ? nullptr : static_cast<T*>(it->second);
    }
    [[nodiscard]] const std::vector<std::unique_ptr<RuntimeService>>& Services() const { return _services; }

    // Live behaviours, in the order they were enabled (empty slots skipped).
    [[nodiscard]] std::size_t LiveBehaviourCount() const;

private:
    friend class SceneObject;
    friend class Behaviour;
    friend class SceneManager;
    friend class Scene;

    void Register(Behaviour& b);
    void Unregister(Behaviour& b);
    void QueueStart(Behaviour& b);
    void RunStarts();
    template <class F>
    void ForEachStarted(Behaviour::FrameHook hook, F&& call);
    void CompactBehaviours();
    void CommitDestroys();
    void IndexTag(SceneObject& o);
    void UnindexTag(SceneObject& o);
    void DestroyTree(SceneObject& o);

    Time _time;
    InputSource _input;
    Random _random;
    std::filesystem::path _dataDirectory;
    std::unique_ptr<Prefs> _prefs;
    std::unique_ptr<RoutineScheduler> _routines;
    std::vector<std::unique_ptr<RuntimeService>> _services;
    std::unordered_map<std::type_index, RuntimeService*> _serviceIndex;
    std::unique_ptr<SceneManager> _scenes;

    // Live behaviours per frame hook, in the order they were enabled, each list holding only those
    // whose class overrides that hook. Unregistering leaves a hole, closed at the end of the frame.
    struct HookList {
        std::vector<Behaviour*> items;
        std::size_t holes = 0;
    };
    std::array<HookList, Behaviour::kHookCount> _hookLists;
    std::size_t _liveBehaviours = 0;
    std::vector<Ref<Behaviour>> _startQueue;
    std::vector<Ref<SceneObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    std::unordered_map<std::string, std::vector<SceneObject*>> _tags;
    bool _quitting = false;
    bool _tearingDown = false;
};

}  // namespace kep
