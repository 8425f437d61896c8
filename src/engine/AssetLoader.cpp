/*
 * Turns JSON files under the content directory into shared records, keeping one cache entry per
 * normalized path whether the load worked or failed. Load, LoadReferenced and Check normalize the
 * path and then go through LoadEntry, which reads a file only when its key is first asked for.
 * Reading one record can re-enter the loader through the context's assets pointer, so an entry is
 * marked while its file is being read. Read shares the record reader but does not cache its own
 * result.
 */
#include "engine/AssetLoader.hpp"

#include <algorithm>

#include "engine/FileUtil.hpp"
#include "engine/JsonFile.hpp"
#include "engine/Log.hpp"

namespace kep {

std::string Asset::AssetName() const {
    const std::string_view path(_assetPath);
    // The pointer has to go first: the stem of "items/Knife.json#/parts/0" would be "0", while
    // cutting at '#' leaves "items/Knife.json" and so "Knife".
    const std::string_view file = path.substr(0, path.find('#'));
    return std::filesystem::path(file).stem().string();
}

AssetLoader::AssetLoader(std::filesystem::path contentDirectory, const TypeRegistry& registry)
    : _directory(std::move(contentDirectory)), _registry(registry) {}

std::string AssetLoader::NormalizePath(std::string_view path) {
    std::string p(path);
    // Callers take the empty string as refusal, so no usable key is ever empty.
    if (p.empty() || p.back() == '/' || !IsSafeRelativeFolder(p)) return {};
    // Both spellings of a path must end as one key, or the record would be loaded twice. Another
    // extension is kept: "items/a.v2" becomes "items/a.v2.json".
    if (std::filesystem::path(p).extension() != ".json") p += ".json";
    return p;
}

AssetLoader::Entry& AssetLoader::LoadEntry(std::string_view path) {
    const std::string key(path);
    if (auto it = _entries.find(key); it != _entries.end()) return it->second;
    // std::map: this reference survives the entries that the records it refers to add.
    Entry& entry = _entries[key];
    // Set before reading, so that when A refers to B and B back to A, the second request for A
    // finds the mark and stops.
    entry.loading = true;
    const auto file = std::make_shared<const std::string>((_directory / key).generic_string());
    Json document;
    std::vector<DataError> errors;
    if (ReadJsonFile(_directory / key, *file, document, errors)) {
        Diagnostics diagnostics(true);
        ReadContext context(diagnostics, _registry, file);
        context.assets = this;
        context.contentDirectory = &_directory;
        std::shared_ptr<Asset> record = detail::ReadRecord(document, context);
        errors.insert(errors.end(), diagnostics.Errors().begin(), diagnostics.Errors().end());
        // One error is enough to drop the whole record; the entry then keeps the errors and a null
        // asset. The path is set while the record can still be changed.
        if (errors.empty() && record) {
            detail::AssetAccess::SetPath(*record, key);
            entry.asset = std::move(record);
        }
    }
    entry.errors = std::move(errors);
    entry.loading = false;
    return entry;
}

std::shared_ptr<const Asset> AssetLoader::Load(std::string_view path, DataError* error) {
    const std::string key = NormalizePath(path);
    if (key.empty()) {
        DataError bad{std::string(path), "", "not a plain path under the content folder"};
        Log::Error(bad.ToString());
        if (error) *error = std::move(bad);
        return nullptr;
    }
    Entry& entry = LoadEntry(key);
    if (entry.asset) return entry.asset;
    if (!entry.errors.empty()) {
        // Only the log line is limited to once; the caller's error is filled on every failed call.
        // Check leaves the flag alone, so a later Load still logs.
        if (!entry.logged) Log::Error(entry.errors.front().ToString());
        entry.logged = true;
        if (error) *error = entry.errors.front();
    }
    return nullptr;
}

std::shared_ptr<const Asset> AssetLoader::LoadReferenced(std::string_view path, std::string& why) {
    const std::string key = NormalizePath(path);
    if (key.empty()) {
        why = "not a plain path under the content folder";
        return nullptr;
    }
    // Must come before LoadEntry, which would return the unfinished entry with neither asset nor
    // errors and hide the loop.
    if (auto it = _entries.find(key); it != _entries.end() && it->second.loading) {
        why = "the records refer to each other in a loop";
        return nullptr;
    }
    Entry& entry = LoadEntry(key);
    if (entry.asset) return entry.asset;
    why = entry.errors.empty() ? std::string("it failed to load") : entry.errors.front().ToString();
    return nullptr;
}

std::vector<DataError> AssetLoader::Check(std::string_view path) {
    const std::string key = NormalizePath(path);
    if (key.empty()) return {{std::string(path), "", "not a plain path under the content folder"}};
    return LoadEntry(key).errors;
}

std::shared_ptr<Asset> AssetLoader::Read(const Json& json, std::string displayName,
                                         std::vector<DataError>* errors) {
    Diagnostics diagnostics(true);
    ReadContext context(diagnostics, _registry, std::make_shared<const std::string>(std::move(displayName)));
    context.assets = this;
    context.contentDirectory = &_directory;
    std::shared_ptr<Asset> record = detail::ReadRecord(json, context);
    if (errors) *errors = diagnostics.Errors();
    return diagnostics.HasErrors() ? nullptr : record;
}

void AssetLoader::ReportWrongType(const Asset& asset, std::type_index wanted, DataError* error) const {
    DataError bad{
        (_directory / asset.AssetPath()).generic_string(), "",
        "is a " + std::string(_registry.NameOf(asset)) + " record, not a " + _registry.DisplayName(wanted)};
    Log::Error(bad.ToString());
    if (error) *error = std::move(bad);
}

std::vector<std::string> AssetLoader::RecordPaths(std::string_view folder) const {
    std::vector<std::string> out;
    const std::filesystem::path root = _directory / folder;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return out;
    // An error while opening or advancing the walk ends it; paths found until then are still
    // returned.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            out.push_back(it->path().lexically_relative(_directory).generic_string());
    }
    // Directory order is unspecified; sorting gives LoadAll the same order on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace kep
