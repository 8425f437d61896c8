#pragma once
// `kep check --fix-ids`: gives every persistent-object marker placed in a scene file an identifier
// of its own, written into the file, so that saved states stay attached to their objects for good.
//
// Markers are components whose type is a PersistentObject (KepMMPersistent and its kind). A marker
// entry in a scene with an empty or missing "UniqueID" gets a fresh one; one that has an identifier
// keeps it. A marker that comes from a prefab gets an override entry on the instance (on the
// instance object, or a child entry merging into the prefab's child of that name), since an
// identifier written into the prefab would be shared by every instance. Prefab files are not changed.
// Files without changes are not rewritten; changed ones keep their key order and are laid out with
// short objects and arrays on one line.
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kep {

class TypeRegistry;

struct PersistentIdReport {
    // Scene files rewritten, in name order.
    std::vector<std::string> changedFiles;
    int idsWritten = 0;
    // "file: message": files that could not be read, parsed or written.
    std::vector<std::string> errors;
    // "file: message": identifiers used by more than one marker of a scene, markers a scene cannot
    // give an identifier of their own.
    std::vector<std::string> warnings;
};

using NewIdFunction = std::function<std::string()>;
// A prefab document by name; nothing when there is none.
using PrefabSource = std::function<std::optional<nlohmann::ordered_json>(const std::string&)>;

// Every content/scenes/*.json under `contentDirectory`.
PersistentIdReport FixPersistentIds(const std::filesystem::path& contentDirectory,
                                    const TypeRegistry& registry, const NewIdFunction& newId = {});

// One scene document, in place; returns the number of identifiers written. Warnings are appended.
int FixPersistentIdsInScene(nlohmann::ordered_json& scene, const PrefabSource& prefabs,
                            const TypeRegistry& registry, const NewIdFunction& newId,
                            std::vector<std::string>& warnings);

// The layout changed files are written in (ends with a newline).
[[nodiscard]] std::string FormatContentJson(const nlohmann::ordered_json& document);

}  // namespace kep
