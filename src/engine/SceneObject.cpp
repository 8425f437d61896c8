/*
 * Keeps an object's links, components and active state consistent. The state is cached in
 * _activeInHierarchy, and RefreshActive brings it up to date and passes the change down to the
 * children; creation, SetActive and SetParent all end in it. Components wake the first time their
 * object is active, or on attachment if it already is. Callbacks may change the object while these
 * loops run, so the flags are set before the calls and checked again after them.
 */
#include "engine/SceneObject.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scene.hpp"

namespace kep {

namespace detail {
std::uint32_t g_layerChanges = 0;
}  // namespace detail


// The Transform is wired by hand because AttachComponent copies _transform, which is not set yet.
// It becomes the first component and is woken by the first refresh like any other.
SceneObject::SceneObject(Scene& scene, std::string name)
    : _scene(&scene), _runtime(&scene.GetRuntime()), _name(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->_object = this;
    transform->_transform = transform.get();
    transform->_runtime = _runtime;
    _transform = transform.get();
    _components.push_back(std::move(transform));
}

SceneObject::~SceneObject() = default;

// Objects and transforms keep parallel parent links, set together here. The parent's child list
// and the scene's roots are left to the caller.
void SceneObject::SetParentLink(SceneObject* parent) {
    _parent = parent;
    _transform->_parent = parent ? parent->_transform : nullptr;
}

void SceneObject::SetTag(std::string tag) {
    if (tag == _tag) return;
    GetRuntime().UnindexTag(*this);
    // The tag changes between the two index calls, so the object leaves the index under its old
    // tag and enters under the new one.
    _tag = std::move(tag);
    GetRuntime().IndexTag(*this);
}

bool SceneObject::ShouldBeActive() const {
    if (!_activeSelf || _destroying || _scene->IsBuilding()) return false;
    // Looking one level up is enough, since the parent's cached state already covers its own
    // ancestors.
    return _parent ? _parent->_activeInHierarchy : true;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive();
}

void SceneObject::WakeAndEnable(Component& c) {
    if (!c._awoken) {
        // Set before the call, so that an Awake that switches the object off and on does not run a
        // second time.
        c._awoken = true;
        c.Awake();
    }
    // Awake may have switched the object (or this component) off again.
    if (!_activeInHierarchy) return;
    // The check of _activeAndEnabled avoids a second enable when Awake has already caused one.
    if (Behaviour* b = c.AsBehaviour(); b && b->_enabled && !b->_activeAndEnabled) b->EnableInternal();
}

void SceneObject::RefreshActive() {
    const bool want = ShouldBeActive();
    // An unchanged state ends the walk here, as the children depend on nothing above them but this
    // value.
    if (want == _activeInHierarchy) return;
    // Stored before any callback, so a nested SetActive compares against the new state.
    _activeInHierarchy = want;
    if (want) {
        // Index loop: callbacks may add components to this object.
        for (std::size_t i = 0; i < _components.size() && _activeInHierarchy; ++i) WakeAndEnable(*_components[i]);
    } else {
        for (std::size_t i = 0; i < _components.size(); ++i)
            if (Behaviour* b = _components[i]->AsBehaviour(); b && b->_activeAndEnabled)
                b->DisableInternal();
    }
    // A callback above may have flipped this object again; children follow whatever holds now.
    for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->RefreshActive();
}

Component& SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    KEP_ASSERT(component && !component->_object, "a component added to a second object");
    component->_object = this;
    component->_transform = _transform;
    component->_runtime = _runtime;
    Component& ref = *component;
    // Recorded even when the object is inactive and the component has yet to wake.
    if (Behaviour* b = ref.AsBehaviour()) _contactHooks |= b->ContactMask();
    _components.push_back(std::move(component));
    // On an inactive object the component waits for RefreshActive to wake it.
    if (_activeInHierarchy) WakeAndEnable(ref);
    return ref;
}

void SceneObject::DetachFromParent() {
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        SetParentLink(nullptr);
    } else {
        _scene->RemoveRoot(*this);
    }
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && &parent->GetScene() != _scene) {
        Log::Error("SetParent: '" + _name + "' and '" + parent->_name + "' are in different scenes");
        return;
    }
    // Walks up from the new parent to rule out a cycle: in A/B/C, moving A under C passes C and B
    // and meets A, so it is refused.
    for (SceneObject* p = parent; p; p = p->_parent) {
        if (p == this) {
            Log::Error("SetParent: '" + _name + "' cannot become a child of its own descendant");
            return;
        }
    }
    // Read before the links change, because afterwards the same local values would give another
    // world position.
    const Vec3 worldPos = _transform->Position();
    const float worldRot = _transform->Rotation();
    DetachFromParent();
    SetParentLink(parent);
    if (parent) parent->_children.push_back(this);
    else _scene->AddRoot(*this);
    if (worldPositionStays) {
        _transform->SetPosition(worldPos);
        _transform->SetRotation(worldRot);
    }
    _transform->Touch();
    // The new parent may differ in active state: moved under an inactive one, the whole subtree is
    // disabled.
    RefreshActive();
}

SceneObject* SceneObject::FindChild(std::string_view nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    const std::string_view head = nameOrPath.substr(0, slash);
    for (SceneObject* c : _children) {
        if (c->_name != head) continue;
        if (slash == std::string_view::npos) return c;
        // Siblings may share a name, so a failed branch does not end the search: for "Arm/Hand"
        // with two children named Arm, the second is tried when the first has no Hand.
        if (SceneObject* found = c->FindChild(nameOrPath.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::string SceneObject::Path() const {
    return _parent ? _parent->Path() + "/" + _name : _name;
}

}  // namespace kep
