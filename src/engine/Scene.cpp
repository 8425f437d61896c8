/*
 * Keeps a scene's objects in two lists: an unordered owning list, in which each object knows its
 * slot, and the roots, from which scene order is read. A new object is adopted first, then linked
 * under a parent or among the roots, and only then refreshed, because its active state depends on
 * that link. Visit walks the tree from the roots with no recursion.
 */
#include "engine/Scene.hpp"

#include <algorithm>
#include <iterator>

#include "engine/Runtime.hpp"

namespace kep {

Scene::Scene(Runtime& runtime, std::string name, std::string path, int buildIndex)
    : _runtime(runtime), _name(std::move(name)), _path(std::move(path)), _buildIndex(buildIndex) {}

Scene::~Scene() = default;

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& o = *owned;
    Adopt(std::move(owned));
    // A parent from another scene is ignored and the object becomes a root here.
    if (parent && &parent->GetScene() == this) {
        o.SetParentLink(parent);
        parent->_children.push_back(&o);
    } else {
        AddRoot(o);
    }
    o.RefreshActive();
    return o;
}

void Scene::Adopt(std::unique_ptr<SceneObject> o) {
    o->_scene = this;
    o->_sceneIndex = _objects.size();
    _objects.push_back(std::move(o));
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject& o) {
    KEP_ASSERT(o._sceneIndex < _objects.size() && _objects[o._sceneIndex].get() == &o,
               "the object is not where its scene keeps it");
    const std::size_t index = o._sceneIndex;
    std::unique_ptr<SceneObject> owned = std::move(_objects[index]);
    // Swap-remove: the owning list has no order; scene order comes from the roots.
    if (index + 1 != _objects.size()) {
        _objects[index] = std::move(_objects.back());
        // With A, B, C and A released, C moves to slot 0; without its new index, releasing C later
        // would fail the assert above.
        _objects[index]->_sceneIndex = index;
    }
    _objects.pop_back();
    return owned;
}

void Scene::AddRoot(SceneObject& o) { _roots.push_back(&o); }

void Scene::RemoveRoot(SceneObject& o) {
    // Searched from the back: teardown removes the last root first, which keeps it linear overall.
    auto it = std::find(_roots.rbegin(), _roots.rend(), &o);
    // base() of a reverse iterator points one past its element, hence the step of one before
    // erasing.
    if (it != _roots.rend()) _roots.erase(std::next(it).base());
}

void Scene::Visit(const std::function<bool(SceneObject&)>& visitor) const {
    // Explicit stack, children pushed in reverse so they pop in order.
    std::vector<SceneObject*> stack(_roots.rbegin(), _roots.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!visitor(*o)) return;
        const auto& children = o->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

}  // namespace kep
