#include "engine/SceneLoader.hpp"

#include <algorithm>

#include "engine/JsonFile.hpp"
#include "engine/Log.hpp"
#include "engine/ObjectSpec.hpp"
#include "engine/Runtime.hpp"

namespace kep {

std::vector<DataError> LoadSceneFile(Scene& scene, const std::filesystem::path& file, ContentLibrary& content,
                                     SceneLoadOptions options) {
    Diagnostics diagnostics(options.keepGoing);
    const std::size_t rootsBefore = scene.Roots().size();
    // Outside a scene build, objects would wake as they are made: hold each root off until the end.
    const bool hold = !scene.IsBuilding();
    std::vector<std::pair<SceneObject*, bool>> held;
    const auto display = std::make_shared<const std::string>(file.generic_string());
    try {
        Json document;
        std::vector<DataError> parseErrors;
        const bool parsed = ReadJsonFile(file, *display, document, parseErrors);
        for (DataError& e : parseErrors) diagnostics.Add(std::move(e));
        if (parsed) {
            ReadContext context(diagnostics, content.Registry(), display);
            detail::SpecParser parser(content, diagnostics, options.limits);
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
                if (!document.contains("objects"))
                    context.Error("the scene has no \"objects\" list (write \"objects\": [] for an empty scene)");
            }
            detail::BuildSession session{diagnostics, content, {}};
            for (const detail::ObjectSpec& objectSpec : specs) {
                SceneObject& root = detail::BuildObject(objectSpec, scene, nullptr, nullptr, session, hold);
                if (hold) held.emplace_back(&root, objectSpec.active.value_or(true));
            }
            detail::ResolveReferences(session.references, {{&scene}, false, display}, diagnostics,
                                      content.Registry());
            if (options.inspect) {
                std::vector<DataError> found;
                options.inspect(scene, found);
                for (DataError& e : found) diagnostics.Add(std::move(e));
            }
        }
    } catch (const StopLoading&) {
    }
    std::vector<DataError> errors = diagnostics.Errors();
    if (!errors.empty()) {
        detail::DiscardRootsBeyond(scene, rootsBefore);
        if (options.log)
            for (const DataError& e : errors) Log::Error(e.ToString());
        return errors;
    }
    for (auto [root, active] : held) root->SetActive(active);
    return errors;
}

namespace {

struct LoadFailures final : RuntimeService {
    SceneLoadFailure last;
};

}  // namespace

const SceneLoadFailure* LastSceneLoadFailure(const Runtime& runtime) {
    const auto* failures = runtime.GetService<LoadFailures>();
    return failures ? &failures->last : nullptr;
}

int RegisterContentScenes(SceneManager& scenes, const std::filesystem::path& contentDirectory) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(contentDirectory / "scenes", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            names.push_back(it->path().stem().string());
    }
    std::sort(names.begin(), names.end());
    if (auto start = std::find(names.begin(), names.end(), "StartScreen"); start != names.end())
        std::rotate(names.begin(), start, start + 1);
    for (const std::string& name : names) {
        const std::filesystem::path file = contentDirectory / "scenes" / (name + ".json");
        scenes.RegisterScene(name, file.generic_string(), [contentDirectory, file, name](Scene& scene) {
            Runtime& runtime = scene.GetRuntime();
            ContentLibrary& content = ContentLibrary::Use(runtime, contentDirectory);
            std::vector<DataError> errors = LoadSceneFile(scene, file, content);
            if (errors.empty()) return true;
            auto* failures = runtime.GetService<LoadFailures>();
            if (!failures) failures = &runtime.AddService(std::make_unique<LoadFailures>());
            failures->last = {name, std::move(errors.front())};
            return false;
        });
    }
    return static_cast<int>(names.size());
}

}  // namespace kep
