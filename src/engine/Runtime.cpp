/*
 * Drives one game's frames and the lifetime of its objects. Tick advances time and calls the hooks
 * through per-hook lists of behaviours, which hold raw pointers and are walked by index. Callbacks
 * may therefore enable or disable behaviours during a pass: new ones are appended, removed ones
 * leave a null hole, and the holes are closed at the end of the frame. Destroy only queues its
 * target; CommitDestroys later runs the callbacks and frees the memory. Tag look-ups use an index
 * that has to be updated before an object is freed.
 */
#include "engine/Runtime.hpp"

#include <algorithm>

#include "engine/Assert.hpp"
#include "engine/DataDirectory.hpp"
#include "engine/Log.hpp"
#include "engine/Prefetch.hpp"

namespace kep {
namespace {
// Live runtimes in the order they were made: they need not die in reverse order. Never destroyed,
// so a runtime that outlives static teardown can still take itself off.
std::vector<Runtime*>& LiveRuntimes() {
    static auto* const live = new std::vector<Runtime*>;
    return *live;
}
}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : _random(options.seed),
      _dataDirectory(options.dataDirectory.empty() ? ResolveDataDirectory(std::nullopt) : options.dataDirectory),
      _routines(std::make_unique<RoutineScheduler>(*this)),
      _scenes(std::make_unique<SceneManager>(*this)) {
    // Joins the list last, when the scheduler and scene manager already exist.
    LiveRuntimes().push_back(this);
}

Runtime::~Runtime() {
    _tearingDown = true;
    // Every component gets OnDisable and OnDestroy, so process-wide subscriptions are dropped.
    _scenes->UnloadAll();
    // Scenes go before the scheduler because DestroyTree calls StopAll on it, and before the
    // services so that teardown callbacks can still reach them.
    _scenes.reset();
    _routines.reset();
    _services.clear();
    std::erase(LiveRuntimes(), this);
}

Runtime* Runtime::Current() {
    const std::vector<Runtime*>& live = LiveRuntimes();
    return live.empty() ? nullptr : live.back();
}

Prefs& Runtime::GetPrefs() {
    if (!_prefs) {
        // Created on first use. The result of Load is not needed, since a failed load leaves an
        // empty store that still works.
        _prefs = std::make_unique<Prefs>(_dataDirectory / "prefs.json");
        _prefs->Load();
    }
    return *_prefs;
}

void Runtime::SetDataDirectory(std::filesystem::path dir) {
    _dataDirectory = std::move(dir);
    // The next GetPrefs reads from the new folder. Changes not yet saved are dropped, and
    // references obtained from GetPrefs earlier become invalid.
    _prefs.reset();
}

// ---- frame ---------------------------------------------------------------------------------

template <class F>
void Runtime::ForEachStarted(Behaviour::FrameHook hook, F&& call) {
    // Behaviours enabled during this pass sit past `count` and are not started yet anyway.
    // Scene objects are scattered over the heap and a frame visits thousands: fetching the first
    // lines of the behaviour a few places ahead, and letting the one half as far ahead warm up what
    // its hook reads, makes those memory reads overlap instead of queueing one by one.
    constexpr std::size_t kFetchAhead = 8;
    constexpr std::size_t kWarmAhead = 4;
    // What this loop reads of a behaviour before calling it comes from the fetched lines.
    KEP_ASSERT_FETCHED_AHEAD(Behaviour, _warmsUp);
    KEP_ASSERT_FETCHED_AHEAD(Behaviour, _started);
    KEP_ASSERT_FETCHED_AHEAD(Behaviour, _activeAndEnabled);
    std::vector<Behaviour*>& items = _hookLists[hook].items;
    // Indices stay valid for the whole pass: callbacks can append or null entries, but the list is
    // shortened only by CompactBehaviours, after the passes.
    const std::size_t count = items.size();
    for (std::size_t i = 0; i < count; ++i) {
        // At i = 0 this fetches item 8; item 8 is warmed up at i = 4 and called at i = 8.
        if (i + kFetchAhead < count) PrefetchLines(items[i + kFetchAhead], kBehaviourFetchLines);
        if (i + kWarmAhead < count)
            if (const Behaviour* w = items[i + kWarmAhead]; w && w->_warmsUp) w->WarmUp(hook);
        // Read only now, since an earlier call in this pass may have unregistered it and left
        // null.
        Behaviour* b = items[i];
        if (b && b->_started && b->_activeAndEnabled) call(*b);
    }
}

void Runtime::Tick(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    _time.unscaledDeltaTime = dt;
    _time.deltaTime = dt * _time.timeScale;
    _time.unscaledTime += dt;
    _time.time += _time.deltaTime;
    ++_time.frameCount;

    _input.Update();
    // By index: a service may be added while services are being stepped.
    for (std::size_t i = 0; i < _services.size(); ++i) _services[i]->OnFrameStart(*this);

    _time.fixedAccumulator += _time.deltaTime;
    const double step = _time.fixedDeltaTime;
    int steps = 0;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The 1e-9 lets a
    // sum that rounding left just short still count as a full step, and a step of zero or less
    // skips the loop instead of never ending it.
    while (step > 0.0 && _time.fixedAccumulator + 1e-9 >= step) {
        _time.fixedAccumulator -= step;
        // The step's time is already subtracted, so skipped steps are lost rather than carried
        // over. With a cap of 3 and 5 steps due, 3 run, 2 are discarded and fixedTime advances by
        // 3 steps.
        if (steps++ >= _time.maxFixedStepsPerFrame) continue;  // drop the backlog
        _time.inFixedStep = true;
        _time.fixedTime += step;
        ForEachStarted(Behaviour::kFixedUpdate, [](Behaviour& b) { b.FixedUpdate(); });
        for (std::size_t i = 0; i < _services.size(); ++i) _services[i]->OnFixedStep(*this, _time.fixedDeltaTime);
        _time.inFixedStep = false;
    }
    // The slack above can leave a tiny negative remainder.
    if (_time.fixedAccumulator < 0.0) _time.fixedAccumulator = 0.0;

    // Comes after the fixed steps, so a behaviour started here gets Update before its first
    // FixedUpdate.
    RunStarts();
    ForEachStarted(Behaviour::kUpdate, [](Behaviour& b) { b.Update(); });
    _routines->Step();
    ForEachStarted(Behaviour::kLateUpdate, [](Behaviour& b) { b.LateUpdate(); });
    for (std::size_t i = 0; i < _services.size(); ++i) _services[i]->OnFrameEnd(*this);

    _scenes->PerformPendingLoad();
    CommitDestroys();
    // Last, so that holes left by this frame's destroys are closed too, at a point where no hook
    // pass is walking the lists.
    CompactBehaviours();
}

void Runtime::RunStarts() {
    // Starts may enable further behaviours; those start in this same pass.
    for (std::size_t i = 0; i < _startQueue.size(); ++i) {
        Behaviour* b = _startQueue[i].Get();
        if (!b) continue;
        // Cleared even if the behaviour is skipped below, because its queue entry is used up
        // either way.
        b->_startQueued = false;
        if (b->_started || !b->_activeAndEnabled) continue;
        // Set before the call, so a Start that gets its behaviour queued again does not run a
        // second time.
        b->_started = true;
        b->Start();
    }
    _startQueue.clear();
}

void Runtime::QueueStart(Behaviour& b) {
    b._startQueued = true;
    _startQueue.emplace_back(&b);
}

// Appends the behaviour to the list of each hook in its mask and remembers the position; a mask of
// binary 101 puts it in lists 0 and 2. Slots of the other hooks must stay negative, since
// Unregister takes any other value as a position.
void Runtime::Register(Behaviour& b) {
    KEP_ASSERT(!b._registered, "a behaviour registered twice");
    b._registered = true;
    ++_liveBehaviours;
    for (std::size_t h = 0; h < Behaviour::kHookCount; ++h) {
        if (!(b._hookMask & (1U << h))) continue;
        std::vector<Behaviour*>& items = _hookLists[h].items;
        b._hookSlots[h] = static_cast<std::int32_t>(items.size());
        items.push_back(&b);
    }
}

// Does nothing for a behaviour that is not registered, so DestroyTree can call it without
// checking. The entry is nulled, not erased, to keep the positions of later behaviours and of a
// running pass.
void Runtime::Unregister(Behaviour& b) {
    if (!b._registered) return;
    b._registered = false;
    --_liveBehaviours;
    for (std::size_t h = 0; h < Behaviour::kHookCount; ++h) {
        std::int32_t& slot = b._hookSlots[h];
        if (slot < 0) continue;
        _hookLists[h].items[static_cast<std::size_t>(slot)] = nullptr;
        ++_hookLists[h].holes;
        slot = -1;
    }
}

void Runtime::CompactBehaviours() {
    for (std::size_t h = 0; h < Behaviour::kHookCount; ++h) {
        HookList& list = _hookLists[h];
        if (list.holes == 0) continue;
        // Packs in place and keeps the order: [A, null, C] becomes [A, C] and C's slot goes from 2
        // to 1. The write position never passes the read position, so no unread entry is
        // overwritten.
        std::size_t out = 0;
        for (Behaviour* b : list.items) {
            if (!b) continue;
            b->_hookSlots[h] = static_cast<std::int32_t>(out);
            list.items[out++] = b;
        }
        list.items.resize(out);
        list.holes = 0;
    }
}

std::size_t Runtime::LiveBehaviourCount() const { return _liveBehaviours; }

void Runtime::Quit() {
    if (_quitting) return;
    // Set before the callbacks, so a callback that calls Quit returns at once.
    _quitting = true;
    // Collected first because a callback may create or destroy objects, which must not happen
    // under the visit. Components gone by their turn are skipped, and ones added meanwhile are not
    // called.
    std::vector<Ref<Component>> all;
    VisitObjects([&](SceneObject& o) {
        for (const auto& c : o.Components()) all.emplace_back(c.get());
        return true;
    });
    for (const Ref<Component>& c : all)
        if (Component* comp = c.Get()) comp->OnApplicationQuit();
}

// ---- objects -------------------------------------------------------------------------------

SceneObject& Runtime::CreateObject(std::string name, SceneObject* parent) {
    // A child belongs to its parent's scene; the target scene is used only for roots.
    Scene& scene = parent ? parent->GetScene() : _scenes->TargetScene();
    return scene.CreateObject(std::move(name), parent);
}

void Runtime::Destroy(SceneObject& object) {
    if (object._destroyPending) return;
    object._destroyPending = true;
    _destroyObjects.emplace_back(&object);
}

void Runtime::Destroy(Component& component) {
    if (component._destroyPending) return;
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("Destroy: a Transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    component._destroyPending = true;
    _destroyComponents.emplace_back(&component);
}

void Runtime::CommitDestroys() {
    // Destroys requested from OnDestroy are committed in the same pass.
    while (!_destroyComponents.empty() || !_destroyObjects.empty()) {
        // Swapped out so that requests made by the callbacks go into an empty list, which the
        // outer loop picks up on its next round.
        auto components = std::exchange(_destroyComponents, {});
        for (const Ref<Component>& ref : components) {
            Component* c = ref.Get();
            if (!c) continue;
            SceneObject& o = c->GetObject();
            if (Behaviour* b = c->AsBehaviour(); b && b->_activeAndEnabled) b->DisableInternal();
            if (c->_awoken) c->OnDestroy();
            // Searched only after the callbacks, as they may have changed the component list and
            // moved positions.
            auto& list = o._components;
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        // Objects follow components, so a component queued along with its object has already left
        // the list and does not get OnDestroy twice.
        auto objects = std::exchange(_destroyObjects, {});
        for (const Ref<SceneObject>& ref : objects)
            if (SceneObject* o = ref.Get()) DestroyImmediate(*o);
    }
}

// Collects the subtree parents first, runs the callbacks while all its objects still exist, and
// then lets DestroyTree free them.
void Runtime::DestroyImmediate(SceneObject& object) {
    if (object._destroying) return;
    // Switch the whole subtree off first (OnDisable everywhere), then OnDestroy everywhere.
    std::vector<SceneObject*> subtree;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        // Pushed in reverse so that the first child is popped first: a root with children A and B,
        // where A has child C, gives root, A, C, B.
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(*it);
    }
    // Marks the whole subtree before any callback, so a nested DestroyImmediate on one of these
    // objects returns at once.
    for (SceneObject* o : subtree) o->_destroying = true;
    object.RefreshActive();
    for (SceneObject* o : subtree)
        for (std::size_t i = 0; i < o->_components.size(); ++i)
            if (o->_components[i]->_awoken) o->_components[i]->OnDestroy();
    DestroyTree(object);
}

// Frees children before their parent. Each recursive call detaches its object from the parent,
// which is what shortens the child list and ends the loop.
void Runtime::DestroyTree(SceneObject& object) {
    // No callbacks here: the caller has run them (or the objects never woke).
    while (!object._children.empty()) DestroyTree(*object._children.back());
    object.DetachFromParent();
    // The index holds raw pointers, so the object has to leave it before it is freed.
    UnindexTag(object);
    for (auto& c : object._components)
        if (Behaviour* b = c->AsBehaviour()) {
            Unregister(*b);
            // Tasks refer to their owner by raw pointer, so its routines are stopped while the
            // behaviour still exists.
            _routines->StopAll(*b);
        }
    std::unique_ptr<SceneObject> owned = object._scene->Release(object);
    owned.reset();
}

void Runtime::DontDestroyOnLoad(SceneObject& object) {
    Scene& persistent = _scenes->PersistentScene();
    if (&object.GetScene() == &persistent) return;
    if (object.Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects; '" + object.Name() + "' has a parent");
        return;
    }
    Scene& from = object.GetScene();
    from.RemoveRoot(object);
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // Scenes own their objects one by one, so each descendant is handed over separately; the
        // parent and child links are not touched.
        persistent.Adopt(from.Release(*o));
        for (SceneObject* c : o->_children) stack.push_back(c);
    }
    persistent.AddRoot(object);
    object.RefreshActive();
}

// ---- look-ups ------------------------------------------------------------------------------

void Runtime::VisitObjects(const std::function<bool(SceneObject&)>& visitor) const {
    // Carries the visitor's stop request out of the first scene, so that a false there also skips
    // the persistent scene.
    bool go = true;
    auto wrapped = [&](SceneObject& o) { return go = visitor(o); };
    _scenes->ActiveScene().Visit(wrapped);
    if (go) _scenes->PersistentScene().Visit(wrapped);
}

SceneObject* Runtime::Find(std::string_view nameOrPath) const {
    SceneObject* found = nullptr;
    const auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        // For "A/B/C" the root must be named "A" and "B/C" is passed to FindChild. If that fails
        // or the result is inactive, the search goes on with the next root of the same name.
        const std::string_view head = nameOrPath.substr(0, slash);
        for (Scene* scene : {&_scenes->ActiveScene(), &_scenes->PersistentScene()}) {
            for (SceneObject* root : scene->Roots()) {
                if (root->Name() != head || !root->ActiveInHierarchy()) continue;
                SceneObject* o = root->FindChild(nameOrPath.substr(slash + 1));
                if (o && o->ActiveInHierarchy()) return o;
            }
        }
        return nullptr;
    }
    VisitObjects([&](SceneObject& o) {
        if (o.ActiveInHierarchy() && o.Name() == nameOrPath) {
            found = &o;
            return false;
        }
        return true;
    });
    return found;
}

void Runtime::IndexTag(SceneObject& o) {
    // Objects without a real tag are not indexed, so a search for "Untagged" finds nothing.
    if (o._tag.empty() || o._tag == "Untagged") return;
    _tags[o._tag].push_back(&o);
}

void Runtime::UnindexTag(SceneObject& o) {
    // Looks under the object's current tag, so a tag change must unindex first and assign the new
    // tag afterwards.
    auto it = _tags.find(o._tag);
    if (it == _tags.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), &o), list.end());
    if (list.empty()) _tags.erase(it);
}

SceneObject* Runtime::FindWithTag(std::string_view tag) const {
    auto it = _tags.find(std::string(tag));
    if (it == _tags.end()) return nullptr;
    // The order is that in which objects were indexed, which can differ from scene order.
    for (SceneObject* o : it->second)
        if (o->ActiveInHierarchy()) return o;
    return nullptr;
}

std::vector<SceneObject*> Runtime::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    auto it = _tags.find(std::string(tag));
    if (it == _tags.end()) return out;
    for (SceneObject* o : it->second)
        if (o->ActiveInHierarchy()) out.push_back(o);
    return out;
}

}  // namespace kep
