/*
 * Loads a content folder the way the game would and gathers what goes wrong into one report.
 * CheckContent builds each scene file and prefab in a throwaway scene of a private runtime, runs
 * the hook loop check, the caller's rules and the registered hooks over the result, then checks
 * the remaining asset records. Errors come back as values, as caught exceptions or as captured log
 * lines, and are merged without duplicates. Log lines are collected after each item so that they
 * can be put under its file.
 */
#include "engine/ContentCheck.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "engine/ContentLibrary.hpp"
#include "engine/Log.hpp"
#include "engine/ObjectSpec.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TiledMap.hpp"

namespace kep {
namespace {

std::vector<std::filesystem::path> SceneFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    // With the error code overloads a missing or unreadable folder gives an empty list instead of
    // an exception.
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && IsSceneFile(it->path())) files.push_back(it->path());
    }
    // Directory iteration has no specified order; sorting keeps the report the same from run to
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

void RunRules(const ContentSubject& subject, const std::vector<ContentRule>& rules, std::vector<DataError>& errors) {
    CheckHookLoops(subject, errors);
    for (const ContentRule& rule : rules) rule(subject, errors);
}

std::vector<DataError> CheckPrefab(Scene& scene, const std::string& name, ContentLibrary& content,
                                   const std::vector<ContentRule>& rules) {
    const detail::PrefabEntry& entry = content.Prefab(name);
    // Starts from a copy of the parse errors, so they are reported even when nothing can be built.
    std::vector<DataError> errors = entry.errors;
    if (entry.missing) return errors;
    // Build what parsed, to reach the values and the references inside it. Absolute paths point
    // into whatever scene the prefab is placed in, so only those inside it are checked here.
    Diagnostics diagnostics(true);
    detail::BuildSession session{diagnostics, content, {}};
    detail::BuildObject(entry.objectSpec, scene, nullptr, nullptr, session);
    detail::ResolveReferences(session.references, {{&scene}, true, nullptr}, diagnostics, content.Registry());
    errors.insert(errors.end(), diagnostics.Errors().begin(), diagnostics.Errors().end());
    // Rules run only on a prefab that parsed without errors, as a partly read one could break them
    // for reasons already reported. Errors from building or resolving references do not hold them
    // back.
    if (entry.errors.empty()) {
        const std::string file = content.PrefabPath(name).generic_string();
        RunRules({scene, file, true}, rules, errors);
    }
    return errors;
}

std::vector<ContentCheckHook>& Hooks() {
    // Made on first use and never destroyed, so a hook can be added during static initialisation
    // and the list outlasts static destructors.
    static auto* hooks = new std::vector<ContentCheckHook>();
    return *hooks;
}

}  // namespace

std::vector<const SceneObject*> ObjectsOf(const Scene& scene) {
    // Breadth first without recursing: the list is its own queue.
    std::vector<const SceneObject*> out(scene.Roots().begin(), scene.Roots().end());
    // Walks by index because push_back may reallocate the list, which would invalidate iterators.
    // With roots A and B and a child C under A, the result is A, B, C.
    for (std::size_t i = 0; i < out.size(); ++i)
        for (const SceneObject* child : out[i]->Children()) out.push_back(child);
    return out;
}

// Treats each Hook field of each component as a node, with an edge to every hook that an operation
// it calls declares in its raises list. A loop in that graph means a hook that would set itself
// off again. Only calls wired in data are seen, and only as far as raises names the fields.
void CheckHookLoops(const ContentSubject& subject, std::vector<DataError>& errors) {
    const TypeRegistry& registry = TypeRegistry::Global();
    struct Node {
        const Component* component;
        const TypeInfo* type;
        const FieldInfo* field;
        const Hook* hook;
    };
    struct Edge {
        std::size_t to;
        const OperationInfo* op;
    };
    std::vector<Node> nodes;
    std::map<std::pair<const Component*, std::string_view>, std::size_t> byField;
    for (const SceneObject* object : ObjectsOf(subject.scene)) {
        for (const auto& c : object->Components()) {
            const Component& component = *c;
            const TypeInfo* type = registry.Find(typeid(component));
            if (!type || !type->fromObject) continue;
            void* self = type->fromObject(c.get());
            for (const FieldInfo& field : type->fields) {
                // Field types are told apart by the address of their codec, so this keeps the Hook
                // fields alone.
                if (field.codec != &CodecFor<Hook>()) continue;
                // Stores the index the node gets from the push_back that follows; the two must
                // stay together.
                byField.emplace(std::pair{c.get(), std::string_view(field.name)}, nodes.size());
                nodes.push_back({c.get(), type, &field, static_cast<const Hook*>(field.access(self))});
            }
        }
    }
    std::vector<std::vector<Edge>> edges(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (const Hook::Entry& entry : nodes[i].hook->Entries()) {
            const auto call = detail::DataHookCallOf(entry);
            if (!call || !call->op || call->op->raises.empty()) continue;
            const auto* target = dynamic_cast<const Component*>(call->target);
            if (!target) continue;
            // A raised name that matches no Hook field on the target component adds no edge.
            for (const std::string& raised : call->op->raises)
                if (auto it = byField.find({target, raised}); it != byField.end())
                    edges[i].push_back({it->second, call->op});
        }
    }

    auto name = [&](std::size_t n) {
        return "'" + nodes[n].component->GetObject().Path() + "' " + nodes[n].type->name + "." + nodes[n].field->name;
    };
    // Depth-first without recursion; a step onto a hook still on the path closes a loop.
    enum class Mark { New, OnPath, Done };
    std::vector<Mark> marks(nodes.size(), Mark::New);
    // Loops already reported, as sets of nodes, so the same hooks are not named again from another
    // entry point or by a second edge.
    std::set<std::set<std::size_t>> reported;
    for (std::size_t start = 0; start < nodes.size(); ++start) {
        if (marks[start] != Mark::New) continue;
        std::vector<std::pair<std::size_t, std::size_t>> path{{start, 0}};  // node, next edge
        marks[start] = Mark::OnPath;
        while (!path.empty()) {
            // Both names refer into path, so they must not be used after the push_back or pop_back
            // below.
            auto& [node, next] = path.back();
            if (next == edges[node].size()) {
                marks[node] = Mark::Done;
                path.pop_back();
                continue;
            }
            // Copied, and next moved on at once: from here a path entry's second is one past the
            // edge it took, which the message relies on. For A calling into B and B back into A,
            // the path is (A,1), (B,1) when the loop closes.
            const Edge edge = edges[node][next++];
            if (marks[edge.to] == Mark::New) {
                marks[edge.to] = Mark::OnPath;
                path.push_back({edge.to, 0});
                continue;
            }
            // A Done hook has had all its edges followed already, so it is not walked again.
            if (marks[edge.to] != Mark::OnPath) continue;
            auto from = std::find_if(path.begin(), path.end(), [&](const auto& p) { return p.first == edge.to; });
            std::set<std::size_t> members;
            for (auto it = from; it != path.end(); ++it) members.insert(it->first);
            if (!reported.insert(members).second) continue;
            std::string message = "the hook " + name(edge.to) + " runs itself again:";
            // The edge each step took is the one before its `next`.
            for (auto it = from; it != path.end(); ++it)
                message += " " + name(it->first) + " calls " + edges[it->first][it->second - 1].op->name + ", which runs";
            message += " " + name(edge.to);
            errors.push_back({subject.file, "", std::move(message)});
        }
    }
}

void AddContentCheck(ContentCheckHook hook) { Hooks().push_back(std::move(hook)); }

ContentReport CheckContent(const std::filesystem::path& contentDirectory, const std::vector<ContentRule>& rules) {
    ContentReport report;
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDirectory, ec)) {
        report.errors.push_back(contentDirectory.generic_string() + ": no such content folder");
        return report;
    }
    std::vector<DataError> errors;
    // One faulty file can turn up through several scenes or prefabs; equal errors are kept once.
    auto add = [&](const std::vector<DataError>& more) {
        for (const DataError& e : more)
            if (std::find(errors.begin(), errors.end(), e) == errors.end()) errors.push_back(e);
    };
    // Whatever the code under check logs counts too: an error printed is an error counted.
    LogCapture logged;
    std::vector<std::string> loggedErrors;
    auto takeLogged = [&](const std::string& file) {
        for (const LogEntry& entry : logged.Entries()) {
            if (entry.level == LogLevel::Info) continue;
            // Puts the file in front unless the text already begins with it, so a logged error can
            // match a returned one word for word.
            std::string line = entry.text.rfind(file, 0) == 0 ? entry.text : file + ": " + entry.text;
            auto& into = entry.level == LogLevel::Error ? loggedErrors : report.warnings;
            if (std::find(into.begin(), into.end(), line) == into.end()) into.push_back(std::move(line));
        }
        logged.Clear();
    };

    Runtime runtime;
    ContentLibrary& content = ContentLibrary::Use(runtime, contentDirectory);
    // A builder that always fails discards what it built before any of it wakes.
    auto inThrowawayScene = [&](const std::string& file, const std::function<void(Scene&)>& fill) {
        // The builder holds file and fill by reference, so it is good only for the load made in
        // this same call.
        runtime.Scenes().RegisterScene("(check)", "", [&](Scene& scene) {
            try {
                fill(scene);
            } catch (const std::exception& e) {
                // An exception becomes an error of this file, and the check goes on to the next.
                add({{file, "", std::string("could not be checked: ") + e.what()}});
            }
            return false;
        });
        (void)runtime.Scenes().LoadSceneNow("(check)");
        takeLogged(file);
    };

    auto runHooks = [&](const Scene* scene, const std::string& file) {
        std::vector<DataError> more;
        for (const ContentCheckHook& hook : Hooks()) hook(scene, file, content, more);
        add(more);
    };
    for (const std::filesystem::path& path : SceneFilesIn(contentDirectory / "scenes")) {
        ++report.scenes;
        const std::string file = path.generic_string();
        // The rules go in as a callback of the load, and what they find comes back with the
        // loader's own errors.
        SceneLoadOptions options{true, false, {}, [&](Scene& scene, std::vector<DataError>& found) {
                                     RunRules({scene, file, false}, rules, found);
                                 }};
        inThrowawayScene(file, [&](Scene& scene) {
            add(LoadSceneFile(scene, path, content, options));
            runHooks(&scene, file);
        });
    }
    for (const std::string& name : content.PrefabNames()) {
        ++report.prefabs;
        const std::string file = content.PrefabPath(name).generic_string();
        inThrowawayScene(file, [&](Scene& scene) {
            add(CheckPrefab(scene, name, content, rules));
            runHooks(&scene, file);
        });
    }
    runHooks(nullptr, contentDirectory.generic_string());
    for (const std::string& path : content.Assets().RecordPaths("")) {
        const std::string top = path.substr(0, path.find('/'));
        // Records inside these two folders were covered by the loops above. The slash test keeps a
        // top-level record that merely has the name "scenes" or "prefabs".
        if (path.find('/') != std::string::npos && (top == "scenes" || top == "prefabs")) continue;
        ++report.assets;
        add(content.Assets().Check(path));
        takeLogged((contentDirectory / path).generic_string());
    }
    for (const DataError& e : errors) report.errors.push_back(e.ToString());
    // Logged errors come last and are dropped when the same line is already reported, so an error
    // both returned and logged counts once.
    for (std::string& line : loggedErrors)
        if (std::find(report.errors.begin(), report.errors.end(), line) == report.errors.end())
            report.errors.push_back(std::move(line));
    return report;
}

}  // namespace kep
