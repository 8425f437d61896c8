#pragma once
// Components live on a SceneObject, which owns them. The runtime drives them through the
// lifecycle: Awake when their object first becomes active, OnEnable, Start before the first
// Update, then FixedUpdate / Update / LateUpdate each frame while enabled, OnDisable on
// deactivation or destroy, OnDestroy last. OnApplicationQuit reaches every live component.
#include <cstdint>
#include <string>

#include "engine/Object.hpp"

namespace kep {

class SceneObject;
class Transform;
class Runtime;
class Collider2D;
class Routine;

struct RoutineHandle {
    std::uint64_t id = 0;
    [[nodiscard]] explicit operator bool() const { return id != 0; }
};

class Component : public ObjectBase {
public:
    ~Component() override = default;

    [[nodiscard]] SceneObject& GetObject() const { return *_object; }
    [[nodiscard]] Transform& GetTransform() const;
    [[nodiscard]] Runtime& GetRuntime() const;
    [[nodiscard]] const std::string& Name() const;
    [[nodiscard]] bool IsAwake() const { return _awoken; }
    // The registered type name, filled in by the reflection registry; empty for unregistered types.
    [[nodiscard]] virtual const char* TypeName() const { return ""; }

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
    bool _awoken = false;
};

// A component with an enabled switch and the per-frame calls.
class Behaviour : public Component {
public:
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

private:
    friend class SceneObject;
    friend class Runtime;
    void EnableInternal();
    void DisableInternal();

    bool _enabled = true;
    bool _activeAndEnabled = false;
    bool _started = false;
    bool _startQueued = false;
    std::int32_t _listIndex = -1;  // slot in the runtime's list of live behaviours
};

}  // namespace kep
