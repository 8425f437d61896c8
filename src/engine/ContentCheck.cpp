#include "engine/ContentCheck.hpp"

#include <algorithm>
#include <functional>

#include "engine/ContentLibrary.hpp"
#include "engine/ObjectSpec.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"

namespace kep {
namespace {

std::vector<std::filesystem::path> JsonFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<DataError> CheckPrefab(Scene& scene, const std::string& name, ContentLibrary& content) {
    const detail::PrefabEntry& entry = content.Prefab(name);
    std::vector<DataError> errors = entry.errors;
    if (entry.missing) return errors;
    // Build what parsed, to reach the values and the references inside it. Absolute paths point
    // into whatever scene the prefab is placed in, so only those inside it are checked here.
    Diagnostics diagnostics(true);
    detail::BuildSession session{diagnostics, content, {}};
    detail::BuildObject(entry.objectSpec, scene, nullptr, nullptr, session);
    detail::ResolveReferences(session.references, {{&scene}, true, nullptr}, diagnostics, content.Registry());
    errors.insert(errors.end(), diagnostics.Errors().begin(), diagnostics.Errors().end());
    return errors;
}

std::vector<ContentCheckHook>& Hooks() {
    static auto* hooks = new std::vector<ContentCheckHook>();
    return *hooks;
}

}  // namespace

void AddContentCheck(ContentCheckHook hook) { Hooks().push_back(std::move(hook)); }

ContentReport CheckContent(const std::filesystem::path& contentDirectory) {
    ContentReport report;
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDirectory, ec)) {
        report.errors.push_back(contentDirectory.generic_string() + ": no such content folder");
        return report;
    }
    std::vector<DataError> errors;
    auto add = [&](const std::vector<DataError>& more) {
        for (const DataError& e : more)
            if (std::find(errors.begin(), errors.end(), e) == errors.end()) errors.push_back(e);
    };

    Runtime runtime;
    ContentLibrary& content = ContentLibrary::Use(runtime, contentDirectory);
    // A builder that always fails discards what it built before any of it wakes.
    auto inThrowawayScene = [&](const std::function<void(Scene&)>& fill) {
        runtime.Scenes().RegisterScene("(check)", "", [&](Scene& scene) {
            fill(scene);
            return false;
        });
        (void)runtime.Scenes().LoadSceneNow("(check)");
    };

    auto runHooks = [&](const Scene* scene, const std::string& file) {
        std::vector<DataError> more;
        for (const ContentCheckHook& hook : Hooks()) hook(scene, file, content, more);
        add(more);
    };
    for (const std::filesystem::path& file : JsonFilesIn(contentDirectory / "scenes")) {
        ++report.scenes;
        inThrowawayScene([&](Scene& scene) {
            add(LoadSceneFile(scene, file, content, {true, false}));
            runHooks(&scene, file.generic_string());
        });
    }
    for (const std::string& name : content.PrefabNames()) {
        ++report.prefabs;
        inThrowawayScene([&](Scene& scene) {
            add(CheckPrefab(scene, name, content));
            runHooks(&scene, content.PrefabPath(name).generic_string());
        });
    }
    runHooks(nullptr, contentDirectory.generic_string());
    for (const std::string& path : content.Assets().RecordPaths("")) {
        const std::string top = path.substr(0, path.find('/'));
        if (path.find('/') != std::string::npos && (top == "scenes" || top == "prefabs")) continue;
        ++report.assets;
        add(content.Assets().Check(path));
    }
    for (const DataError& e : errors) report.errors.push_back(e.ToString());
    return report;
}

}  // namespace kep
