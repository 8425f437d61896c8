#pragma once
// Typed JSON records under the content directory: `{ "type": "StaminaItem", ...fields }` in
// content/items/Battery.json is loaded by Load("items/Battery.json"). A record is loaded once and
// shared (std::shared_ptr<const T>); bad data loads nothing and names its file and JSON path.
// Records may refer to other records by path ("items/Battery.json") or hold records of their own
// inline (`{ "type": ..., ... }` in place of the path).
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/Asset.hpp"
#include "engine/FieldCodec.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {

class AssetLoader {
  public:
    explicit AssetLoader(std::filesystem::path contentDirectory,
                         const TypeRegistry& registry = TypeRegistry::Global());
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    [[nodiscard]] const std::filesystem::path& ContentDirectory() const { return _directory; }
    [[nodiscard]] const TypeRegistry& Registry() const { return _registry; }

    // `path` is relative to the content directory, ".json" optional. Later calls hand out the same
    // record. Bad data: null, with the first error logged (once per record) and put in *error.
    std::shared_ptr<const Asset> Load(std::string_view path, DataError* error = nullptr);
    template <class T>
    std::shared_ptr<const T> Load(std::string_view path, DataError* error = nullptr) {
        std::shared_ptr<const Asset> any = Load(path, error);
        if (!any) return nullptr;
        auto typed = std::dynamic_pointer_cast<const T>(any);
        if (!typed) ReportWrongType(*any, typeid(T), error);
        return typed;
    }

    // Every record that is a T under `folder` (recursively, in path order); bad files are logged
    // and skipped, records of another class are logged as errors and skipped.
    template <class T = Asset>
    std::vector<std::shared_ptr<const T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<const T>> out;
        for (const std::string& path : RecordPaths(folder))
            if (auto record = Load<T>(path)) out.push_back(std::move(record));
        return out;
    }

    // Every error of one record (for `kep check`); loads it as Load does, without logging.
    std::vector<DataError> Check(std::string_view path);

    // A record from JSON that is no file of the library (save data, say); not cached. Null on bad
    // data, with every error in *errors.
    std::shared_ptr<Asset> Read(const Json& json, std::string displayName,
                                std::vector<DataError>* errors = nullptr);

    // For field readers: the record, or null and why.
    std::shared_ptr<const Asset> LoadReferenced(std::string_view path, std::string& why);

    // "items/Battery.json" for "items/Battery"; empty when the path is not a safe relative path.
    [[nodiscard]] static std::string NormalizePath(std::string_view path);
    // Record files under `folder` relative to the content directory, sorted.
    [[nodiscard]] std::vector<std::string> RecordPaths(std::string_view folder) const;

  private:
    struct Entry {
        std::shared_ptr<const Asset> asset;
        std::vector<DataError> errors;
        bool loading = false;
        bool logged = false;
    };
    Entry& LoadEntry(std::string_view path);
    void ReportWrongType(const Asset& asset, std::type_index wanted, DataError* error) const;

    std::filesystem::path _directory;
    const TypeRegistry& _registry;
    std::map<std::string, Entry, std::less<>> _entries;
};

// A fresh, changeable copy of a record through its registered fields (records an item instance
// owns, say); records it refers to stay shared. Null when its class is not registered.
std::shared_ptr<Asset> CloneAssetAny(const Asset& asset,
                                     const TypeRegistry& registry = TypeRegistry::Global());
template <class T>
std::shared_ptr<T> CloneAsset(const T& asset, const TypeRegistry& registry = TypeRegistry::Global()) {
    return std::dynamic_pointer_cast<T>(CloneAssetAny(asset, registry));
}

// `{ "type": ..., fields }`, readable back by AssetLoader::Read.
[[nodiscard]] Json WriteAsset(const Asset& asset, const TypeRegistry& registry = TypeRegistry::Global());
// `{ "type": ..., fields }` of a registered component (tools, tests).
[[nodiscard]] Json WriteComponent(const Component& component,
                                  const TypeRegistry& registry = TypeRegistry::Global());

namespace detail {

struct AssetAccess {
    static void SetPath(Asset& asset, std::string path) { asset._assetPath = std::move(path); }
};

// Reads `{ "type": ..., fields }` into a new record; null after reporting what is wrong.
std::shared_ptr<Asset> ReadRecord(const Json& json, ReadContext& context);
// Reads the keys of `json` into the fields of `object` (a pointer to the type itself); keys in
// `skip` are the caller's, "description" is free text unless the type has such a field.
void ReadFields(const Json& json, const TypeInfo& type, void* object, ReadContext& context,
                std::initializer_list<std::string_view> skip);
// " (did you mean 'radius'?)" when one candidate is close, else empty.
[[nodiscard]] std::string Suggestion(std::string_view name, const std::vector<std::string>& candidates);
// A JSON pointer segment: '~' and '/' escaped.
[[nodiscard]] std::string EscapePointer(std::string_view key);

}  // namespace detail
}  // namespace kep
