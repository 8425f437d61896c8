#pragma once
// Scenes as data (or drawn in Tiled: TiledMap.hpp). content/scenes/<Name>.json:
//
//     { "description": "free text",
//       "objects": [
//         { "name": "Guard1", "tag": "Enemy", "layer": "Enemies", "active": true,
//           "position": [3, 4], "rotation": 90, "scale": [1, 1],
//           "components": [ { "type": "CircleCollider2D", "radius": 0.4, "enabled": true } ],
//           "children": [ ... ] },
//         { "prefab": "Guard", "name": "Guard2", "position": [8, 4],
//           "components": [ { "type": "Health", "maximumHealth": 50 } ],
//           "children": [ { "name": "Eyes", "components": [ ... ] } ] } ] }
//
// A prefab (content/prefabs/<Name>.json) holds one object in the same format and may place other
// prefabs. On an instance, a component entry overrides the fields of the prefab's first component of
// that type (or adds the component), and a child entry merges into the prefab's child of that name
// (or adds a child); a child entry with its own "prefab" is always added.
// References: "Level/Guards/Guard1" from the scene root, "./Eyes" (or ".") from the root of the
// prefab instance the data belongs to, { "object": path, "component": "Type" } for one component;
// null or "" for none. They resolve after the whole scene is built. Hooks:
// [ { "target": path, "component": "Type", "call": "Operation", "arg": value } ]; without
// "component" the call goes to the object (SetActive).
// Any unknown key is an error, except "description" (free text) everywhere.
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/ContentLibrary.hpp"
#include "engine/FieldCodec.hpp"
#include "engine/SceneManager.hpp"

namespace kep {

class Runtime;

// What one scene or prefab file may build, so that hostile data is a clear error rather than a stack
// overflow or a load that never ends. Objects nest at most maxDepth levels, a prefab placed inside
// another counting with all its levels (a file's lists and objects nest at most kMaxJsonDepth, which
// is twice this); prefab instances count with all their objects.
struct SceneLimits {
    int maxDepth = 128;
    std::size_t maxObjects = 100'000;
    std::size_t maxComponentsPerObject = 1'000;
};

struct SceneLoadOptions {
    bool keepGoing = false;  // collect every error (`kep check`) rather than stop at the first
    bool log = true;         // log the errors with Log::Error
    SceneLimits limits;
    // `kep check`'s look at what the file built (every reference resolved, nothing awake), before a
    // load with errors is taken away again; what it adds counts as errors of the load.
    std::function<void(Scene& scene, std::vector<DataError>& errors)> inspect;
};

// Builds the file's objects into `scene` (normally one under construction, from a scene builder).
// Returns the errors; when there is any, nothing of the file stays in the scene.
std::vector<DataError> LoadSceneFile(Scene& scene, const std::filesystem::path& file, ContentLibrary& content,
                                     SceneLoadOptions options = {});

// A content scene that failed to load, with the first of its errors (already logged).
struct SceneLoadFailure {
    std::string scene;
    DataError error;
};
// The last content scene of this runtime that failed to load; null when none has.
[[nodiscard]] const SceneLoadFailure* LastSceneLoadFailure(const Runtime& runtime);

// Registers every content/scenes/*.json and *.tmj (a Tiled map, TiledMap.hpp) under its file name
// without extension (a map with the name of a scene file is left out, with an error), in name order but
// "StartScreen" first, so build indexes are stable. Files are read when a scene loads; the runtime
// is then given a content library for `contentDirectory` (ContentLibrary::Use). Returns how many.
int RegisterContentScenes(SceneManager& scenes, const std::filesystem::path& contentDirectory);

}  // namespace kep
