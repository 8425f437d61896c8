#pragma once
// The designer's lint (`kep check`): loads every scene, prefab and record under a content folder
// and reports every error, not just the first. Scenes are built into a throwaway runtime and
// dropped before anything in them wakes, so no game code runs.
//
// Beyond what loading finds, every built scene and prefab is checked for hooks that would run
// themselves again (directly, or through operations that run other hooks: OperationInfo::raises),
// and by the rules the caller adds (the game's own: savers, persistent identifiers, pathfinding).
// Anything logged as an error while checking counts as an error of the file being checked.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/FieldCodec.hpp"

namespace kep {

class Scene;
class ContentLibrary;

struct ContentReport {
    // "file: /json/pointer: message", in the order found, each once.
    std::vector<std::string> errors;
    // "file: message": logged warnings, each once.
    std::vector<std::string> warnings;
    int scenes = 0;
    int prefabs = 0;
    int assets = 0;
};

// What a rule looks at: a scene file's (or one prefab's) objects, built with every reference
// resolved and nothing awake. `file` is the file as shown in messages.
struct ContentSubject {
    const Scene& scene;
    const std::string& file;
    bool prefab = false;
};
using ContentRule = std::function<void(const ContentSubject& subject, std::vector<DataError>& errors)>;

// Uses the types registered in TypeRegistry::Global().
ContentReport CheckContent(const std::filesystem::path& contentDirectory, const std::vector<ContentRule>& rules = {});

// Every object of the scene, parents before their children.
[[nodiscard]] std::vector<const SceneObject*> ObjectsOf(const Scene& scene);
// Every component of type T in the scene, in that order.
template <class T>
[[nodiscard]] std::vector<const T*> ComponentsOf(const Scene& scene) {
    std::vector<const T*> out;
    for (const SceneObject* object : ObjectsOf(scene))
        for (const auto& c : object->Components())
            if (const auto* t = dynamic_cast<const T*>(c.get())) out.push_back(t);
    return out;
}

// The hook rule on its own: every hook of the subject's objects that would run itself again.
void CheckHookLoops(const ContentSubject& subject, std::vector<DataError>& errors);

// A check a higher layer adds to CheckContent (item ids, say): called with every scene file and
// prefab once built (before anything in it wakes; `file` names it), and once with no scene for the
// library as a whole. It appends what it finds to `errors`.
using ContentCheckHook = std::function<void(const Scene* scene, const std::string& file, ContentLibrary& content,
                                            std::vector<DataError>& errors)>;
void AddContentCheck(ContentCheckHook hook);

}  // namespace kep
