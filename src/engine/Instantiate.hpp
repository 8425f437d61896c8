#pragma once
// Run-time copies. Both build the whole tree switched off, then name the root "<name>(Clone)", flag
// every object CreatedAtRuntime and switch the root on, so the copy wakes (Awake, OnEnable) only
// once it is complete.
#include <string_view>

#include "engine/PrefabRef.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Vec.hpp"

namespace kep {

class Runtime;

// Copies `original` and its subtree through the type registry: every registered field is copied,
// references into the copied tree are re-pointed to the copy, references elsewhere are kept. Hook
// entries from data are copied the same way; callbacks added by code are not. Components of
// unregistered classes are left out (a warning names them). `position` and `rotation` are world
// values; the copy goes under `parent`, else into the runtime's target scene.
SceneObject& Instantiate(const SceneObject& original, Vec3 position, float rotation,
                         SceneObject* parent = nullptr);

// Builds content/prefabs/<name>.json (parsed once per content library) at a world position and
// rotation. Absolute paths in its data resolve in the target scene, then the persistent one. Null,
// with the error logged, when the prefab is missing or bad or the runtime has no content library.
SceneObject* InstantiatePrefab(Runtime& runtime, std::string_view name, Vec3 position, float rotation,
                               SceneObject* parent = nullptr);
// The parent's runtime, else Runtime::Current().
SceneObject* InstantiatePrefab(std::string_view name, Vec3 position, float rotation,
                               SceneObject* parent = nullptr);
SceneObject* InstantiatePrefab(const PrefabRef& prefab, Vec3 position, float rotation,
                               SceneObject* parent = nullptr);

}  // namespace kep
