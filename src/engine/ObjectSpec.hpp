#pragma once
// Inside the scene and prefab loader: an object entry of scene or prefab data is first parsed into
// an ObjectSpec (structure checked, prefabs expanded and overrides merged, every value still pointing
// at the JSON it came from so errors name the right file), then built into live objects, and its
// references resolved once everything they may point at exists.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ContentLibrary.hpp"
#include "engine/FieldCodec.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep::detail {

struct SpecValue {
    const Json* json = nullptr;
    std::shared_ptr<const std::string> file;
    std::string pointer;
};

struct ComponentSpec {
    const TypeInfo* type = nullptr;  // null after an error: skipped
    std::vector<std::pair<const FieldInfo*, SpecValue>> fields;
    std::optional<bool> enabled;
};

struct ObjectSpec {
    std::string name = "Object";
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec3> position;
    std::optional<float> rotation;
    std::optional<Vec3> scale;
    std::vector<ComponentSpec> components;
    std::vector<ObjectSpec> children;
    bool prefabInstance = false;  // its root: where "./" paths inside start
    // Levels of objects from this one down, and objects in the subtree (itself included).
    int height = 1;
    std::size_t count = 1;
};


struct PrefabEntry {
    std::vector<std::shared_ptr<const Json>> documents;  // every JSON node the objectSpec points into
    ObjectSpec objectSpec;
    std::vector<DataError> errors;
    bool parsing = false;
    bool missing = false;
};

class SpecParser {
  public:
    SpecParser(ContentLibrary& content, Diagnostics& diagnostics, SceneLimits limits = {})
        : _content(content), _diagnostics(diagnostics), _limits(limits) {}

    // `depth` is 1 for a root object.
    ObjectSpec ParseObject(const Json& json, const std::shared_ptr<const std::string>& file,
                           const std::string& pointer, int depth = 1);
    // The prefab documents the parsed specs point into; keep them while the specs live.
    [[nodiscard]] std::vector<std::shared_ptr<const Json>>& Documents() { return _documents; }

  private:
    void Apply(ObjectSpec& target, const Json& json, const std::shared_ptr<const std::string>& file,
               const std::string& pointer, bool merge, int depth);
    ComponentSpec ParseComponent(const Json& json, ReadContext& context);
    void ExpandPrefab(ObjectSpec& target, const Json& name, ReadContext& context, int depth);

    ContentLibrary& _content;
    Diagnostics& _diagnostics;
    SceneLimits _limits;
    std::size_t _objects = 0;
    std::vector<std::shared_ptr<const Json>> _documents;
};

void ParsePrefabFile(ContentLibrary& content, std::string_view name, PrefabEntry& entry);

struct BuildSession {
    Diagnostics& diagnostics;
    ContentLibrary& content;
    std::vector<PendingReference> references;
};

// Creates the object and its subtree; component fields are read now, references wait in the
// session. With `holdInactive` the root stays switched off (the caller switches it on once the whole
// tree is complete; objectSpec.active says how). `created` is set as soon as the root exists, so a
// caller can clean up after an error thrown mid-build.
SceneObject& BuildObject(const ObjectSpec& objectSpec, Scene& scene, SceneObject* parent, SceneObject* relativeRoot,
                         BuildSession& session, bool holdInactive = false, SceneObject** created = nullptr);

struct ReferenceScope {
    std::vector<const Scene*> scenes;  // where absolute paths start, in order
    // Checking a prefab on its own: absolute paths point into scenes not loaded, so are not errors.
    bool skipUnresolvedAbsolute = false;
    // The scene file being loaded: named when a reference written in a prefab fails there.
    std::shared_ptr<const std::string> placedIn;
};

void ResolveReferences(const std::vector<PendingReference>& references, const ReferenceScope& scope,
                       Diagnostics& diagnostics, const TypeRegistry& registry);

// Removes every root the scene gained beyond `rootCount` (after a failed load).
void DiscardRootsBeyond(Scene& scene, std::size_t rootCount);

}  // namespace kep::detail
