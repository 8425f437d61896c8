/*
 * Turns a scene file into live objects, and a directory of such files into registered scenes.
 * LoadSceneFile reads JSON or a Tiled map into one document, parses every entry to a spec, builds
 * the specs, then resolves references across the result. Problems from all stages collect in one
 * Diagnostics, and if there are any the new roots are discarded before anything wakes.
 * RegisterContentScenes wraps that load in a builder per file, which runs when the scene manager
 * loads the scene and records a failure in a service of the runtime.
 */
#include "engine/SceneLoader.hpp"

#include <algorithm>

#include "engine/JsonFile.hpp"
#include "engine/Log.hpp"
#include "engine/ObjectSpec.hpp"
#include "engine/Runtime.hpp"
#include "engine/TiledMap.hpp"

namespace kep {

std::vector<DataError> LoadSceneFile(Scene& scene, const std::filesystem::path& file, ContentLibrary& content,
                                     SceneLoadOptions options) {
    Diagnostics diagnostics(options.keepGoing);
    // New roots are appended, so this count marks where the file's own begin: with 3 roots before
    // and 2 built, a failed load cuts the list back to 3.
    const std::size_t rootsBefore = scene.Roots().size();
    // Outside a scene build, objects would wake as they are made: hold each root off until the end.
    const bool hold = !scene.IsBuilding();
    std::vector<std::pair<SceneObject*, bool>> held;
    // One shared copy of the file name serves the read context, the specs and the references; it
    // is also compared with each error's file at the end to find the errors that belong to the map
    // itself.
    const auto display = std::make_shared<const std::string>(file.generic_string());
    TiledScene tiled;
    try {
        Json document;
        std::vector<DataError> parseErrors;
        bool parsed = false;
        if (file.extension() == ".tmj") {
            // The callback answers whether a prefab has a component of a given type. It looks only
            // at the prefab's root object, not at its children.
            parsed = ReadTiledMap(file, *display, content.Directory(), tiled, parseErrors,
                                  [&content](const std::string& prefab, const std::string& type) {
                                      const detail::PrefabEntry& entry = content.Prefab(prefab);
                                      return std::any_of(entry.objectSpec.components.begin(),
                                                         entry.objectSpec.components.end(),
                                                         [&](const detail::ComponentSpec& c) {
                                                             return c.type && c.type->name == type;
                                                         });
                                  });
            if (parsed) document = std::move(tiled.scene);
        } else {
            parsed = ReadJsonFile(file, *display, document, parseErrors);
        }
        for (DataError& e : parseErrors) diagnostics.Add(std::move(e));
        if (parsed) {
            ReadContext context(diagnostics, content.Registry(), display);
            detail::SpecParser parser(content, diagnostics, options.limits);
            // Every entry is parsed before the first is built, so a stop during parsing leaves no
            // objects to take away.
            std::vector<detail::ObjectSpec> specs;
            if (detail::ExpectObject(document, context)) {
                for (const auto& [key, value] : document.items()) {
                    ReadContext::Scope at(context, key);
                    if (key == "description") {
                        if (!value.is_string())
                            context.Error("expected a string, got " + detail::DescribeJson(value));
                    } else if (key == "objects") {
                        if (!detail::ExpectArray(value, context)) continue;
                        for (std::size_t i = 0; i < value.size(); ++i) {
                            ReadContext::Scope entryAt(context, i);
                            specs.push_back(parser.ParseObject(value[i], display, context.pointer));
                        }
                    } else {
                        context.Error("unknown key '" + detail::Shorten(key) +
                                      "' (a scene has \"objects\" and \"description\")");
                    }
                }
                // A missing list is an error while an empty one is a valid empty scene.
                if (!document.contains("objects"))
                    context.Error("the scene has no \"objects\" list (write \"objects\": [] for an empty scene)");
            }
            detail::BuildSession session{diagnostics, content, {}};
            for (const detail::ObjectSpec& objectSpec : specs) {
                SceneObject& root = detail::BuildObject(objectSpec, scene, nullptr, nullptr, session, hold);
                // The root is held off whatever its data says, so the wanted state is kept here.
                // An entry with "active": false stays off at the end, and one that says nothing is
                // switched on.
                if (hold) held.emplace_back(&root, objectSpec.active.value_or(true));
            }
            detail::ResolveReferences(session.references, {{&scene}, false, display}, diagnostics,
                                      content.Registry());
            if (options.inspect) {
                // The hook fills a list of its own, and its findings then go through Diagnostics
                // like the others, so they also make the load fail.
                std::vector<DataError> found;
                options.inspect(scene, found);
                for (DataError& e : found) diagnostics.Add(std::move(e));
            }
        }
    } catch (const StopLoading&) {
    }
    // A load cut short by StopLoading arrives here too, with the errors gathered up to that point.
    std::vector<DataError> errors = diagnostics.Errors();
    // A map's errors in the map's own terms (its layers and objects), not the scene it was read as.
    if (!tiled.origins.empty())
        for (DataError& e : errors)
            if (e.file == *display) e.pointer = tiled.Describe(e.pointer);
    if (!errors.empty()) {
        detail::DiscardRootsBeyond(scene, rootsBefore);
        if (options.log)
            for (const DataError& e : errors) Log::Error(e.ToString());
        return errors;
    }
    // Reached only without errors, so no Awake or OnEnable runs for a file that is rejected.
    // During a scene build the list is empty, and the scene manager wakes the roots instead.
    for (auto [root, active] : held) root->SetActive(active);
    return errors;
}

namespace {

// Kept as a service so that each runtime has its own record, found by type; the frame hooks stay
// the empty defaults.
struct LoadFailures final : RuntimeService {
    SceneLoadFailure last;
};

}  // namespace

// The pointer leads into the service, so the next failure overwrites what it shows.
const SceneLoadFailure* LastSceneLoadFailure(const Runtime& runtime) {
    const auto* failures = runtime.GetService<LoadFailures>();
    return failures ? &failures->last : nullptr;
}

int RegisterContentScenes(SceneManager& scenes, const std::filesystem::path& contentDirectory) {
    std::vector<std::filesystem::path> files, paths;
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code overloads a missing directory ends the loop at once instead of throwing,
    // and the result is 0 scenes.
    for (auto it = std::filesystem::directory_iterator(contentDirectory / "scenes", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && IsSceneFile(it->path())) files.push_back(it->path());
    }
    // Directory order is unspecified, so sorting is what makes build indexes repeatable. It also
    // puts Level.json before Level.tmj, and the loop below keeps the first of the two.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& f : files) {
        const std::string name = f.stem().string();
        if (!names.empty() && names.back() == name) {
            // Both "<name>.json" and "<name>.tmj": the scene file is used.
            Log::Error("scenes: " + f.generic_string() + " has the name of another scene file and is not used");
            continue;
        }
        names.push_back(name);
        paths.push_back(f);
    }
    if (auto start = std::find(names.begin(), names.end(), "StartScreen"); start != names.end()) {
        const auto at = start - names.begin();
        // Names and paths are parallel lists and need the same rotation: A, B, StartScreen, T
        // becomes StartScreen, A, B, T, with the others still in order.
        std::rotate(names.begin(), start, start + 1);
        std::rotate(paths.begin(), paths.begin() + at, paths.begin() + at + 1);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const std::filesystem::path file = paths[i];
        // Everything is captured by value because the builder runs long after this function has
        // returned.
        scenes.RegisterScene(name, file.generic_string(), [contentDirectory, file, name](Scene& scene) {
            Runtime& runtime = scene.GetRuntime();
            ContentLibrary& content = ContentLibrary::Use(runtime, contentDirectory);
            std::vector<DataError> errors = LoadSceneFile(scene, file, content);
            if (errors.empty()) return true;
            auto* failures = runtime.GetService<LoadFailures>();
            if (!failures) failures = &runtime.AddService(std::make_unique<LoadFailures>());
            // Only the first error is kept; the load above has already logged them all. Returning
            // false makes the scene manager drop the new scene and keep the running one.
            failures->last = {name, std::move(errors.front())};
            return false;
        });
    }
    return static_cast<int>(names.size());
}

}  // namespace kep
