#pragma once
// A loaded scene: it owns its objects. Scene order, used by every search, is the roots in
// creation order, each followed depth-first by its children.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneObject.hpp"

namespace kep {

class Runtime;

class Scene {
public:
    Scene(Runtime& runtime, std::string name, std::string path, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& Name() const { return _name; }
    [[nodiscard]] const std::string& Path() const { return _path; }
    [[nodiscard]] int BuildIndex() const { return _buildIndex; }
    [[nodiscard]] Runtime& GetRuntime() const { return _runtime; }
    // While a scene is being built its objects stay asleep; they wake together once it is done.
    [[nodiscard]] bool IsBuilding() const { return _building; }

    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    [[nodiscard]] const std::vector<SceneObject*>& Roots() const { return _roots; }
    [[nodiscard]] std::size_t ObjectCount() const { return _objects.size(); }
    // Depth-first in scene order; stops when the visitor returns false.
    void Visit(const std::function<bool(SceneObject&)>& visitor) const;

private:
    friend class Runtime;
    friend class SceneObject;
    friend class SceneManager;

    void AddRoot(SceneObject& o);
    void RemoveRoot(SceneObject& o);
    std::unique_ptr<SceneObject> Release(SceneObject& o);
    void Adopt(std::unique_ptr<SceneObject> o);

    Runtime& _runtime;
    std::string _name;
    std::string _path;
    int _buildIndex;
    bool _building = false;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<SceneObject*> _roots;
};

}  // namespace kep
