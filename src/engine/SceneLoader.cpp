#include "engine/SceneLoader.hpp"

#include <algorithm>

#include "engine/JsonFile.hpp"
#include "engine/Log.hpp"
#include "engine/ObjectSpec.hpp"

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
            detail::SpecParser parser(content, diagnostics);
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
                        context.Error("unknown key '" + key +
                                      "' (a scene has \"objects\" and \"description\")");
                    }
                }
            }
            detail::BuildSession session{diagnostics, content, {}};
            for (const detail::ObjectSpec& objectSpec : specs) {
                SceneObject& root = detail::BuildObject(objectSpec, scene, nullptr, nullptr, session, hold);
                if (hold) held.emplace_back(&root, objectSpec.active.value_or(true));
            }
            detail::ResolveReferences(session.references, {{&scene}, false, display}, diagnostics,
                                      content.Registry());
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
        scenes.RegisterScene(name, file.generic_string(), [contentDirectory, file](Scene& scene) {
            ContentLibrary& content = ContentLibrary::Use(scene.GetRuntime(), contentDirectory);
            return LoadSceneFile(scene, file, content).empty();
        });
    }
    return static_cast<int>(names.size());
}

}  // namespace kep
