#pragma once
// Components live on a SceneObject, which owns them. The runtime drives them through the
// lifecycle: Awake when their object first becomes active, OnEnable, Start before the first
// Update, then FixedUpdate / Update / LateUpdate each frame while enabled, OnDisable on
// deactivation or destroy, OnDestroy last. OnApplicationQuit reaches every live component.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/Object.hpp"
#include "engine/Prefetch.hpp"  // WarmAddresses, for the classes that override WarmUp

namespace kep {

class SceneObject;
class Transform;
class Runtime;
class Collider2D;
class Behaviour;
class Routine;

struct RoutineHandle {
    std::uint64_t id = 0;
    [[nodiscard]] explicit operator bool() const { return id != 0; }
};

class Component : public ObjectBase {
public:
    ~Component() override = default;

    // False only between construction and being added to an object.
    [[nodiscard]] bool IsAttached() const { return _object != nullptr; }
    [[nodiscard]] SceneObject& GetObject() const { return *_object; }
    [[nodiscard]] Transform& GetTransform() const { return *_transform; }
    [[nodiscard]] Runtime& GetRuntime() const { return *_runtime; }
    [[nodiscard]] const std::string& Name() const;
    [[nodiscard]] bool IsAwake() const { return _awoken; }
    // Runtime::Destroy was asked for it and the end of the frame has not come yet.
    [[nodiscard]] bool IsDestroyPending() const { return _destroyPending; }
    // The registered type name, filled in by the reflection registry; empty for unregistered types.
    [[nodiscard]] virtual const char* TypeName() const { return ""; }
    // This component as a Behaviour, or null; a flag read rather than a cast.
    [[nodiscard]] Behaviour* AsBehaviour();

    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;

    virtual void Awake() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Runtime;
    friend class Behaviour;
    SceneObject* _object = nullptr;
    // The object's transform and runtime, fixed for its life; kept here for the hot paths.
    Transform* _transform = nullptr;
    Runtime* _runtime = nullptr;
    bool _awoken = false;
    bool _isBehaviour = false;
    bool _destroyPending = false;
};

// A component with an enabled switch and the per-frame calls.
class Behaviour : public Component {
public:
    Behaviour() { _isBehaviour = true; }

    [[nodiscard]] bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy, and awake.
    [[nodiscard]] bool IsActiveAndEnabled() const { return _activeAndEnabled; }
    [[nodiscard]] bool HasStarted() const { return _started; }

    // Runs the routine now up to its first wait. Refused (empty handle, warning) while the
    // behaviour is not active and enabled. Routines stop when the behaviour is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

    // Physics contacts, delivered in the fixed step. Each is given the other collider.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(Collider2D& /*other*/) {}
    virtual void OnCollisionExit2D(Collider2D& /*other*/) {}

    // The per-frame calls the runtime drives, as bits of a mask.
    enum FrameHook : std::uint8_t { kFixedUpdate = 0, kUpdate = 1, kLateUpdate = 2, kHookCount = 3 };

    // Asks the memory system for what this behaviour's `hook` is about to read: prefetches only,
    // changing nothing. The runtime calls it a few behaviours ahead of the hook itself, so a frame
    // of thousands of behaviours spread over the heap waits for memory less. Only classes that
    // override it are called (see MakeComponent).
    virtual void WarmUp(FrameHook /*hook*/) const {}
    static constexpr std::uint8_t kAllHooks = (1U << kHookCount) - 1;
    // The hooks this behaviour's class overrides. Behaviours built through MakeComponent (AddComponent
    // and the data loader do) know theirs; the runtime leaves the others out of its frame loops.
    [[nodiscard]] std::uint8_t HookMask() const { return _hookMask; }
    // Likewise for the contact callbacks, the physics world skips those a class leaves empty.
    enum ContactHook : std::uint8_t {
        kTriggerEnter = 0,
        kTriggerStay = 1,
        kTriggerExit = 2,
        kCollisionEnter = 3,
        kCollisionExit = 4,
        kContactHookCount = 5
    };
    static constexpr std::uint8_t kAllContactHooks = (1U << kContactHookCount) - 1;
    [[nodiscard]] std::uint8_t ContactMask() const { return _contactMask; }

private:
    friend class SceneObject;
    friend class Runtime;
    template <class T, class... Args>
    friend std::unique_ptr<T> MakeComponent(Args&&... args);
    void EnableInternal();
    void DisableInternal();

    bool _enabled = true;
    bool _activeAndEnabled = false;
    bool _started = false;
    bool _startQueued = false;
    bool _registered = false;           // in the runtime's lists of live behaviours
    std::uint8_t _hookMask = kAllHooks;  // unknown class: every hook is called
    std::uint8_t _contactMask = kAllContactHooks;
    bool _warmsUp = false;  // the class overrides WarmUp
    std::int32_t _hookSlots[kHookCount] = {-1, -1, -1};  // slots in the runtime's per-hook lists
};

inline Behaviour* Component::AsBehaviour() {
    return _isBehaviour ? static_cast<Behaviour*>(this) : nullptr;
}

namespace detail {
// True when T inherits Behaviour's empty hook: &T::Hook then still names Behaviour's member. An
// override anywhere between Behaviour and T (or anything that makes the name ambiguous) reads as
// "overridden", so the hook is called.
#define KEP_KEEPS_DEFAULT(Name, Signature) \
    template <class T>                     \
    concept KeepsDefault##Name = requires { requires std::is_same_v<decltype(&T::Name), Signature>; };
KEP_KEEPS_DEFAULT(FixedUpdate, void (Behaviour::*)())
KEP_KEEPS_DEFAULT(Update, void (Behaviour::*)())
KEP_KEEPS_DEFAULT(LateUpdate, void (Behaviour::*)())
KEP_KEEPS_DEFAULT(OnTriggerEnter2D, void (Behaviour::*)(Collider2D&))
KEP_KEEPS_DEFAULT(OnTriggerStay2D, void (Behaviour::*)(Collider2D&))
KEP_KEEPS_DEFAULT(OnTriggerExit2D, void (Behaviour::*)(Collider2D&))
KEP_KEEPS_DEFAULT(OnCollisionEnter2D, void (Behaviour::*)(Collider2D&))
KEP_KEEPS_DEFAULT(OnCollisionExit2D, void (Behaviour::*)(Collider2D&))
KEP_KEEPS_DEFAULT(WarmUp, void (Behaviour::*)(Behaviour::FrameHook) const)
#undef KEP_KEEPS_DEFAULT

template <class T>
constexpr std::uint8_t HookMaskOf() {
    std::uint8_t mask = 0;
    if constexpr (!KeepsDefaultFixedUpdate<T>) mask |= 1U << Behaviour::kFixedUpdate;
    if constexpr (!KeepsDefaultUpdate<T>) mask |= 1U << Behaviour::kUpdate;
    if constexpr (!KeepsDefaultLateUpdate<T>) mask |= 1U << Behaviour::kLateUpdate;
    return mask;
}

template <class T>
constexpr std::uint8_t ContactMaskOf() {
    std::uint8_t mask = 0;
    if constexpr (!KeepsDefaultOnTriggerEnter2D<T>) mask |= 1U << Behaviour::kTriggerEnter;
    if constexpr (!KeepsDefaultOnTriggerStay2D<T>) mask |= 1U << Behaviour::kTriggerStay;
    if constexpr (!KeepsDefaultOnTriggerExit2D<T>) mask |= 1U << Behaviour::kTriggerExit;
    if constexpr (!KeepsDefaultOnCollisionEnter2D<T>) mask |= 1U << Behaviour::kCollisionEnter;
    if constexpr (!KeepsDefaultOnCollisionExit2D<T>) mask |= 1U << Behaviour::kCollisionExit;
    return mask;
}
}  // namespace detail

// Per-class set-up MakeComponent runs on a new component of exactly type T; a layer specialises it
// (constrained on its base class) to note facts of the class the way the hook masks are noted.
template <class T>
struct ComponentClassSetup {
    static void Apply(T&) {}
};

// Builds a component of exactly type T, noting which per-frame hooks its class overrides.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        component->_hookMask = detail::HookMaskOf<T>();
        component->_contactMask = detail::ContactMaskOf<T>();
        component->_warmsUp = !detail::KeepsDefaultWarmUp<T>;
    }
    ComponentClassSetup<T>::Apply(*component);
    return component;
}

}  // namespace kep
