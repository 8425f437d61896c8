/*
 * Writes identifiers into the persistent-object markers of scene files and saves the files that
 * gained any. FixPersistentIds reads the scenes, FixPersistentIdsInScene runs one Fixer over each,
 * and FormatContentJson lays out the result for writing. The Fixer describes prefabs as trees of
 * Nodes and walks the scene's entries beside those trees: it fills in markers an entry has and
 * adds entries for markers only the prefab has. Prefab files are read, not changed. The caches and
 * the identifiers seen last for one scene, so repeats are reported scene by scene.
 */
#include "game/persistence/PersistentIdFixer.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "engine/FileUtil.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/save/PersistentObject.hpp"

namespace kep {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kLineWidth = 110;
// Counts nested prefab references, not nested children; it ends the recursion when a prefab
// contains itself.
constexpr int kMaxPrefabDepth = 32;
constexpr const char* kIdField = "UniqueID";

// What a prefab places: the marker types on each object (the first of each type is the one an
// instance entry overrides) and its children by name.
struct Node {
    std::string name;
    std::vector<std::string> markerTypes;
    std::vector<Node> children;

    // Looks through the whole subtree, so a plain parent counts when only a grandchild carries a
    // marker.
    [[nodiscard]] bool HasMarkers() const {
        if (!markerTypes.empty()) return true;
        return std::any_of(children.begin(), children.end(), [](const Node& c) { return c.HasMarkers(); });
    }
    Node* FindChild(const std::string& childName) {
        for (Node& c : children)
            if (c.name == childName) return &c;
        return nullptr;
    }
};

const std::string* StringAt(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// The array under `key`, made when missing; null when something else is there (the content check
// reports that).
Json* ArrayAt(Json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) return &(entry[key] = Json::array());
    return it->is_array() ? &*it : nullptr;
}

class Fixer {
  public:
    Fixer(const PrefabSource& prefabs, const TypeRegistry& registry, const NewIdFunction& newId,
          std::vector<std::string>& warnings)
        : _prefabs(prefabs), _registry(registry), _newId(newId), _warnings(warnings) {}

    int FixScene(Json& scene) {
        if (!scene.is_object()) return 0;
        auto objects = scene.find("objects");
        if (objects == scene.end() || !objects->is_array()) return 0;
        for (Json& object : *objects) FixObject(object, nullptr, "");
        return _written;
    }

    // Identifiers met in the scene, to report the ones used twice.
    std::map<std::string, std::vector<std::string>> seen;

  private:
    // A type counts when it is a registered component, has a UniqueID field to write to, and an
    // instance of it casts to PersistentObject, which lets derived classes through. Answers are
    // cached, the negative ones too, so a probe is built at most once per type name.
    bool IsMarker(const std::string& typeName) {
        if (auto it = _markerCache.find(typeName); it != _markerCache.end()) return it->second;
        bool marker = false;
        const TypeInfo* info = _registry.Find(typeName);
        if (info && info->kind == TypeKind::Component && info->FindField(kIdField) && info->createComponent) {
            std::unique_ptr<Component> probe = info->createComponent();
            marker = dynamic_cast<PersistentObject*>(probe.get()) != nullptr;
        }
        _markerCache.emplace(typeName, marker);
        return marker;
    }

    // The node an object entry describes, merged into `base` when it is a prefab instance or a child
    // entry merging into a prefab's child.
    Node Describe(const Json& entry, const Node* base, int depth) {
        Node node;
        bool merge = base != nullptr;
        if (base) node = *base;
        if (const std::string* prefab = StringAt(entry, "prefab")) {
            node = PrefabNode(*prefab, depth + 1);
            merge = true;
        }
        if (const std::string* name = StringAt(entry, "name")) node.name = *name;
        if (auto components = entry.find("components"); components != entry.end() && components->is_array()) {
            for (const Json& component : *components) {
                const std::string* type = StringAt(component, "type");
                if (!type || !IsMarker(*type)) continue;
                // In a merge, a type already on the node is an override and adds nothing; without
                // a merge each marker is listed, so two of one type stay two.
                const bool overrides = merge && std::find(node.markerTypes.begin(), node.markerTypes.end(),
                                                          *type) != node.markerTypes.end();
                if (!overrides) node.markerTypes.push_back(*type);
            }
        }
        if (auto children = entry.find("children"); children != entry.end() && children->is_array()) {
            for (const Json& child : *children) {
                if (!child.is_object()) continue;
                const std::string* childName = StringAt(child, "name");
                // A child merges only when it has a name the node already knows and no prefab of
                // its own; otherwise it is a new child. Describe copies its base first, so
                // existing can be both source and target.
                Node* existing =
                    merge && !child.contains("prefab") && childName ? node.FindChild(*childName) : nullptr;
                if (existing)
                    *existing = Describe(child, existing, depth);
                else
                    node.children.push_back(Describe(child, nullptr, depth));
            }
        }
        return node;
    }

    Node PrefabNode(const std::string& prefab, int depth) {
        if (depth > kMaxPrefabDepth) return {};  // a cycle; the content check reports it
        if (auto it = _prefabCache.find(prefab); it != _prefabCache.end()) return it->second;
        Node node;
        // An unreadable prefab gives an empty node, which is cached as well, so it adds no markers
        // and is not requested again.
        if (std::optional<Json> document = _prefabs(prefab)) node = Describe(*document, nullptr, depth);
        _prefabCache.emplace(prefab, node);
        return node;
    }

    std::string Generate() {
        ++_written;
        return _newId ? _newId() : PersistentObject::NewGuid();
    }

    void Remember(const std::string& id, const std::string& where) { seen[id].push_back(where); }

    void FixObject(Json& entry, Node* base, const std::string& parentPath) {
        if (!entry.is_object()) return;
        Node inherited;
        Node* merging = base;
        // The prefab's tree is copied into a local, since merging and the pointers handed to the
        // child calls refer to it until this call returns.
        if (const std::string* prefab = StringAt(entry, "prefab")) {
            inherited = PrefabNode(*prefab, 0);
            merging = &inherited;
        }
        std::string name = merging ? merging->name : std::string();
        if (const std::string* own = StringAt(entry, "name")) name = *own;
        // An instance without a name of its own takes the prefab's; Chest under Room becomes
        // Room/Chest. The path serves warnings only.
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;

        std::set<std::string> covered;
        if (auto components = entry.find("components"); components != entry.end() && components->is_array()) {
            for (Json& component : *components) {
                const std::string* type = StringAt(component, "type");
                if (!type || !IsMarker(*type)) continue;
                covered.insert(*type);
                const std::string* id = StringAt(component, kIdField);
                // A missing, empty or non-string identifier is replaced, a present one kept. The
                // field is read again below because this assignment may move or change what id
                // points to.
                if (!id || id->empty()) component[kIdField] = Generate();
                Remember(component[kIdField].get<std::string>(), path);
            }
        }
        if (merging) {
            std::set<std::string> firstOfType;
            // Markers that only the prefab has get an override entry here, even if the prefab
            // stores an identifier, because its instances would otherwise share it. With one type
            // listed twice, the first is given the entry and the second just a warning.
            for (const std::string& type : merging->markerTypes) {
                if (!firstOfType.insert(type).second) {
                    _warnings.push_back(
                        path + ": more than one " + type +
                        " on one prefab object; only the first can get an identifier of its own");
                    continue;
                }
                if (covered.contains(type)) continue;
                Json* components = ArrayAt(entry, "components");
                if (!components) return;
                Json component = Json::object();
                component["type"] = type;
                component[kIdField] = Generate();
                Remember(component[kIdField].get<std::string>(), path);
                components->push_back(std::move(component));
            }
        }

        std::set<std::string> childrenCovered;
        // Looked up only now: the step above may have added "components" to the entry, and an
        // ordered_json object keeps its members in a vector, whose growth would invalidate an
        // iterator taken earlier.
        if (auto children = entry.find("children"); children != entry.end() && children->is_array()) {
            for (Json& child : *children) {
                if (!child.is_object()) continue;
                const std::string* childName = StringAt(child, "name");
                Node* existing = merging && !child.contains("prefab") && childName
                                     ? merging->FindChild(*childName)
                                     : nullptr;
                // Only entries that merge into a prefab child count; an entry with its own prefab
                // leaves the inherited child of that name still to be handled.
                if (existing) childrenCovered.insert(*childName);
                FixObject(child, existing, path);
            }
        }
        if (merging) {
            for (Node& child : merging->children) {
                // Subtrees without markers stay out of the scene file. Entries are matched by
                // name, so a name gets one added entry at most: two marked children called Crate
                // lead to one.
                if (!child.HasMarkers() || childrenCovered.contains(child.name)) continue;
                Json* children = ArrayAt(entry, "children");
                if (!children) return;
                childrenCovered.insert(child.name);
                Json added = Json::object();
                added["name"] = child.name;
                FixObject(added, &child, path);
                children->push_back(std::move(added));
            }
        }
    }

    const PrefabSource& _prefabs;
    const TypeRegistry& _registry;
    const NewIdFunction& _newId;
    std::vector<std::string>& _warnings;
    std::map<std::string, bool> _markerCache;
    std::map<std::string, Node> _prefabCache;
    int _written = 0;
};

// Gives the one-line form, which Layout also measures, such as { "name": "Door", "ids": [1, 2] }.
// Keys go through dump so that quotes inside them are escaped.
std::string Compact(const Json& value) {
    if (value.is_object()) {
        if (value.empty()) return "{}";
        std::string out = "{ ";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += ", ";
            first = false;
            out += Json(key).dump() + ": " + Compact(item);
        }
        return out + " }";
    }
    if (value.is_array()) {
        if (value.empty()) return "[]";
        // Lists of objects or lists get the same inner spaces as objects: [ { ... }, { ... } ].
        const bool spaced = value.front().is_object() || value.front().is_array();
        std::string out = spaced ? "[ " : "[";
        bool first = true;
        for (const Json& item : value) {
            if (!first) out += ", ";
            first = false;
            out += Compact(item);
        }
        return out + (spaced ? " ]" : "]");
    }
    return value.dump();
}

// `used` is how much of the line is taken before the value (indent and key), `tail` what follows it.
void Layout(const Json& value, std::size_t indent, std::size_t used, std::size_t tail, bool forceBreak,
            std::string& out) {
    const std::string compact = Compact(value);
    const bool container = (value.is_object() || value.is_array()) && !value.empty();
    // Scalars and empty containers are never split. Others stay on one line up to exactly 110
    // characters: with 20 used and 1 for the comma, a compact form of 89 fits and one of 90 is
    // broken up.
    if (!container || (!forceBreak && used + compact.size() + tail <= kLineWidth)) {
        out += compact;
        return;
    }
    const std::string inner(indent + 2, ' ');
    const bool object = value.is_object();
    out += object ? "{\n" : "[\n";
    std::size_t i = 0;
    const std::size_t count = value.size();
    const auto emit = [&](const std::string* key, const Json& item) {
        out += inner;
        std::size_t taken = inner.size();
        if (key) {
            const std::string quoted = Json(*key).dump() + ": ";
            out += quoted;
            taken += quoted.size();
        }
        // Advances the counter, so emit has to run once per element; the last one has no comma and
        // thus a tail of 0.
        const bool last = ++i == count;
        Layout(item, indent + 2, taken, last ? 0 : 1, false, out);
        out += last ? "\n" : ",\n";
    };
    if (object) {
        for (const auto& [key, item] : value.items()) emit(&key, item);
    } else {
        for (const Json& item : value) emit(nullptr, item);
    }
    out += std::string(indent, ' ') + (object ? "}" : "]");
}

std::optional<Json> ReadJson(const std::filesystem::path& path, std::string* error) {
    std::string text;
    if (!ReadFile(path, text, error)) return std::nullopt;
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace

int FixPersistentIdsInScene(Json& scene, const PrefabSource& prefabs, const TypeRegistry& registry,
                            const NewIdFunction& newId, std::vector<std::string>& warnings) {
    Fixer fixer(prefabs, registry, newId, warnings);
    const int written = fixer.FixScene(scene);
    // The map is sorted by identifier, which fixes the order of the warnings. Repeats are
    // reported, not replaced: an identifier already in the file stays.
    for (const auto& [id, places] : fixer.seen) {
        if (places.size() < 2) continue;
        std::string list;
        for (const std::string& place : places) list += (list.empty() ? "" : ", ") + place;
        warnings.push_back("identifier " + id + " is used by " + std::to_string(places.size()) +
                           " objects (" + list + "); only the last one's state is kept");
    }
    return written;
}

std::string FormatContentJson(const Json& document) {
    std::string out;
    // Forces the outermost level open even when the document would fit on one line; an empty one
    // still comes out as {} or [].
    Layout(document, 0, 0, 0, document.is_object() || document.is_array(), out);
    return out + "\n";
}

PersistentIdReport FixPersistentIds(const std::filesystem::path& contentDirectory,
                                    const TypeRegistry& registry, const NewIdFunction& newId) {
    PersistentIdReport report;
    const std::filesystem::path scenes = contentDirectory / "scenes";
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(scenes, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    // Directory iteration has no defined order; sorting makes the order of reports and identifier
    // requests repeatable.
    std::sort(files.begin(), files.end());

    const PrefabSource prefabs = [&](const std::string& name) -> std::optional<Json> {
        // The name comes from scene data and becomes part of a path; a refused name is treated
        // like a prefab that cannot be read.
        if (!IsSafeName(name)) return std::nullopt;
        std::string ignored;
        return ReadJson(contentDirectory / "prefabs" / (name + ".json"), &ignored);
    };
    for (const std::filesystem::path& file : files) {
        const std::string label = file.generic_string();
        std::string error;
        std::optional<Json> scene = ReadJson(file, &error);
        if (!scene) {
            report.errors.push_back(label + ": " + error);
            continue;
        }
        std::vector<std::string> warnings;
        const int written = FixPersistentIdsInScene(*scene, prefabs, registry, newId, warnings);
        for (const std::string& w : warnings) report.warnings.push_back(label + ": " + w);
        // Leaving here keeps an unchanged scene's own formatting, while its warnings have already
        // been added.
        if (written == 0) continue;
        // Only a completed write counts: after a failure neither the file nor its identifiers
        // enter the report's totals.
        if (!WriteFileAtomic(file, FormatContentJson(*scene), &error)) {
            report.errors.push_back(label + ": " + error);
            continue;
        }
        report.changedFiles.push_back(label);
        report.idsWritten += written;
    }
    return report;
}

}  // namespace kep
