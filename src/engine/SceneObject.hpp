#pragma once
// A named object in a scene: tag, layer, active switch, a parent and children, a Transform and
// the components it owns. The scene owns its objects; destroying an object takes its children
// and components with it (at the end of the frame, through Runtime::Destroy).
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Transform.hpp"

namespace kep {

namespace detail {
// Counts layer changes of any scene object (main thread only), so that indexes by layer can tell
// when they are out of date.
extern std::uint32_t g_layerChanges;
}  // namespace detail

class Scene;

class SceneObject final : public ObjectBase {
public:
    ~SceneObject() override;

    [[nodiscard]] const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    [[nodiscard]] const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag);
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return _tag == tag; }
    [[nodiscard]] int Layer() const { return _layer; }
    void SetLayer(int layer) {
        if (layer == _layer) return;
        _layer = layer;
        ++detail::g_layerChanges;
    }
    // The contact callbacks (Behaviour::ContactHook bits) that some behaviour ever attached here
    // overrides: physics skips objects where none would be called. Never shrinks.
    [[nodiscard]] std::uint8_t ContactHooks() const { return _contactHooks; }

    [[nodiscard]] bool ActiveSelf() const { return _activeSelf; }
    [[nodiscard]] bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Deactivating disables every enabled behaviour of the whole subtree (OnDisable);
    // activating wakes components that never ran (Awake) and enables them (OnEnable).
    void SetActive(bool active);

    [[nodiscard]] SceneObject* Parent() const { return _parent; }
    [[nodiscard]] const std::vector<SceneObject*>& Children() const { return _children; }
    // Re-parents within the same scene; keeps the world position unless told otherwise.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    [[nodiscard]] SceneObject* FindChild(std::string_view nameOrPath) const;
    // "Root/Child/Grandchild".
    [[nodiscard]] std::string Path() const;

    [[nodiscard]] Transform& GetTransform() const { return *_transform; }
    // Where the object keeps its links (parent, children, transform), for prefetching.
    [[nodiscard]] const void* LinksAddress() const { return &_transform; }
    [[nodiscard]] Scene& GetScene() const { return *_scene; }
    [[nodiscard]] Runtime& GetRuntime() const { return *_runtime; }

    // Created by Instantiate at run time rather than loaded with the scene.
    [[nodiscard]] bool CreatedAtRuntime() const { return _createdAtRuntime; }
    void SetCreatedAtRuntime(bool value) { _createdAtRuntime = value; }
    [[nodiscard]] bool IsDestroyPending() const { return _destroyPending; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = MakeComponent<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        AttachComponent(std::move(owned));
        return ref;
    }
    // Takes ownership of an already-built component (the data loader builds through factories).
    Component& AttachComponent(std::unique_ptr<Component> component);

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then up the parents. Inactive objects are skipped unless asked for.
    template <class T>
    [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->_parent) {
            if (!includeInactive && !o->_activeInHierarchy) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    // Self first, then the children depth-first in order.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (SceneObject* c : _children)
            if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }

private:
    friend class Scene;
    friend class Runtime;
    friend class SceneManager;
    SceneObject(Scene& scene, std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (SceneObject* c : _children) c->CollectInChildren<T>(out, includeInactive);
    }

    // Brings _activeInHierarchy in line with the switches up the tree and runs the callbacks.
    void RefreshActive();
    [[nodiscard]] bool ShouldBeActive() const;
    void WakeAndEnable(Component& c);
    void DetachFromParent();
    void SetParentLink(SceneObject* parent);

    Scene* _scene;
    Runtime* _runtime;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    std::uint8_t _contactHooks = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _createdAtRuntime = false;
    bool _destroyPending = false;
    bool _destroying = false;
    SceneObject* _parent = nullptr;
    std::vector<SceneObject*> _children;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::size_t _sceneIndex = 0;  // slot in the scene's owning list
};

template <class T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _object->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _object->GetComponentInChildren<T>(includeInactive);
}

}  // namespace kep
