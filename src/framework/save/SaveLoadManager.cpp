#include "framework/save/SaveLoadManager.hpp"

#include <algorithm>
#include <cerrno>
#include <set>
#include <vector>

#include "engine/FileUtil.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "framework/save/SafeFiles.hpp"

namespace kep {
namespace {

struct State {
    SaveLoadMethods method = SaveLoadMethods::Binary;
    std::string key = std::string(SaveLoadManager::DefaultEncryptionKey);
    FileSystem* files = nullptr;
    std::set<std::string> recovered;
};

State& Shared() {
    static State state;
    return state;
}

constexpr std::string_view kTrashSuffix = ".deleted";
constexpr int kMaxScanDepth = 16;

std::string StripSlash(std::string_view folder) {
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    return std::string(folder);
}

bool CheckFolderName(std::string_view folderName, std::string_view action) {
    if (IsSafeRelativeFolder(folderName)) return true;
    Log::Error("SaveLoadManager: cannot " + std::string(action) + ": \"" + std::string(folderName) +
               "\" is not a valid folder name (plain names joined by '/', no \"..\", not absolute)");
    return false;
}

bool CheckFileName(std::string_view fileName, std::string_view action) {
    if (IsSafeName(fileName)) return true;
    Log::Error("SaveLoadManager: cannot " + std::string(action) + ": \"" + std::string(fileName) +
               "\" is not a valid file name (letters, digits, '_', '-', '.' and spaces, no \"..\")");
    return false;
}

void EnsureRecovered() {
    State& s = Shared();
    const std::filesystem::path base = SaveLoadManager::BasePath();
    if (base.empty() || s.recovered.contains(base.string())) return;
    SaveLoadManager::RecoverAtStartUp();
}

// Save folders and files (MMData included) are never reached through a symbolic link: a link there
// could send a delete or a write anywhere on the disk. The operation is refused and the link left
// as it is; the folders above MMData may be links.
bool RefuseLinks(const std::filesystem::path& path, std::string_view action) {
    const std::filesystem::path link =
        FirstLinkOnTheWay(SaveLoadManager::Files(), SaveLoadManager::BasePath(), path);
    if (link.empty()) return false;
    Log::Error("SaveLoadManager: cannot " + std::string(action) + " " + path.string() + ": " + link.string() +
               " is a symbolic link, which save files are never reached through; left as it is");
    return true;
}

bool IsTrashName(const std::string& name) {
    return name.size() > kTrashSuffix.size() + 1 && name[0] == '.' && name.ends_with(kTrashSuffix);
}

void RecoverTree(FileSystem& fs, const std::filesystem::path& folder, int depth) {
    std::vector<FolderEntry> entries;
    if (fs.ListFolder(folder, entries) != 0) return;
    std::set<std::string> settled;
    for (const FolderEntry& e : entries) {
        if (e.kind != FileKind::Folder && e.kind != FileKind::Link) continue;
        const std::string owner = CommitFolderOf(e.name);
        if (owner.empty() || !settled.insert(owner).second) continue;
        std::string error;
        const RecoveryResult r = RecoverInterruptedCommit(fs, folder / owner, &error);
        if (!error.empty()) Log::Error("SaveLoadManager: " + error);
        if (r == RecoveryResult::RolledForward)
            Log::Info("SaveLoadManager: finished the interrupted commit of " + (folder / owner).string());
        else if (r == RecoveryResult::RolledBack)
            Log::Info("SaveLoadManager: rolled back the interrupted commit of " + (folder / owner).string());
        else if (r == RecoveryResult::Cleaned)
            Log::Info("SaveLoadManager: cleared what an earlier commit of " + (folder / owner).string() +
                      " left beside it");
    }
    if (!settled.empty() && fs.ListFolder(folder, entries) != 0) return;
    for (const FolderEntry& e : entries) {
        const std::filesystem::path path = folder / e.name;
        if (e.kind == FileKind::File && IsTemporaryFileName(e.name)) {
            fs.RemoveFile(path);
        } else if ((e.kind == FileKind::Folder || e.kind == FileKind::Link) && IsTrashName(e.name)) {
            std::string error;
            if (!RemoveTree(fs, path, &error)) Log::Error("SaveLoadManager: " + error);
        } else if (e.kind == FileKind::Folder && CommitFolderOf(e.name).empty() && depth < kMaxScanDepth) {
            RecoverTree(fs, path, depth + 1);
        }
    }
}

}  // namespace

void SaveLoadManager::SetMethod(SaveLoadMethods method, std::string encryptionKey) {
    Shared().method = method;
    Shared().key = std::move(encryptionKey);
}

SaveLoadMethods SaveLoadManager::Method() {
    return Shared().method;
}

const std::string& SaveLoadManager::EncryptionKey() {
    return Shared().key;
}

FileSystem& SaveLoadManager::Files() {
    FileSystem* fs = Shared().files;
    return fs != nullptr ? *fs : RealFileSystem();
}

FileSystem* SaveLoadManager::SetFileSystem(FileSystem* fileSystem) {
    State& s = Shared();
    FileSystem* previous = s.files != nullptr ? s.files : &RealFileSystem();
    s.files = fileSystem == &RealFileSystem() ? nullptr : fileSystem;
    s.recovered.clear();
    return previous;
}

std::filesystem::path SaveLoadManager::BasePath() {
    Runtime* rt = Runtime::Current();
    if (rt == nullptr || rt->DataDirectory().empty()) {
        Log::Error("SaveLoadManager: there is no data directory to save in");
        return {};
    }
    return rt->DataDirectory() / "MMData";
}

std::filesystem::path SaveLoadManager::FolderPath(std::string_view folderName) {
    if (!CheckFolderName(folderName, "use the folder")) return {};
    const std::filesystem::path base = BasePath();
    if (base.empty()) return {};
    return base / StripSlash(folderName);
}

std::filesystem::path SaveLoadManager::FilePath(std::string_view fileName, std::string_view folderName) {
    if (!CheckFolderName(folderName, "use the folder") || !CheckFileName(fileName, "use the file")) return {};
    const std::filesystem::path base = BasePath();
    if (base.empty()) return {};
    return base / StripSlash(folderName) / std::string(fileName);
}

bool SaveLoadManager::SaveValueFile(std::string_view recordType, std::uint32_t version, const SaveValue& data,
                                    std::string_view fileName, std::string_view folderName) {
    const std::filesystem::path path = FilePath(fileName, folderName);
    if (path.empty()) return false;
    EnsureRecovered();
    if (RefuseLinks(path, "save")) return false;
    const State& s = Shared();
    std::string bytes, error;
    SaveFileHeader header{s.method, std::string(recordType), version};
    if (!EncodeSaveFile(header, data, s.key, bytes, &error)) {
        Log::Error("SaveLoadManager: cannot save " + path.string() + ": " + error);
        return false;
    }
    FileSystem& fs = Files();
    if (!MakeFolders(fs, path.parent_path(), &error) || !WriteFileAtomic(fs, path, bytes, &error)) {
        Log::Error("SaveLoadManager: " + error);
        return false;
    }
    return true;
}

std::optional<SaveLoadManager::LoadedFile> SaveLoadManager::LoadValueFile(std::string_view recordType,
                                                                          std::uint32_t readableVersion,
                                                                          std::string_view fileName,
                                                                          std::string_view folderName,
                                                                          std::size_t maxBytes) {
    const std::filesystem::path path = FilePath(fileName, folderName);
    if (path.empty()) return std::nullopt;
    EnsureRecovered();
    if (RefuseLinks(path, "load")) return std::nullopt;
    FileSystem& fs = Files();
    const State& s = Shared();

    const auto setAside = [&](const std::string& why) {
        std::string error;
        const std::optional<std::string> aside = SetAside(fs, path, &error);
        Log::Warning("Save file " + path.string() + " does not load: " + why +
                     (aside ? "; set aside as " + *aside : "; " + error));
        return std::nullopt;
    };

    const FileKind kind = fs.Kind(path);
    if (kind == FileKind::Missing) return std::nullopt;
    if (kind != FileKind::File)
        return setAside(kind == FileKind::Folder ? "a folder is in its place" : "not a regular file");
    std::string bytes;
    const int err = fs.ReadFile(path, bytes, std::min(maxBytes, kMaxSaveFileBytes));
    if (err == ENOENT) return std::nullopt;
    if (err == EFBIG) return setAside("the file is too large");
    if (err != 0) {
        Log::Warning(FileError("Save file", path, "cannot be read", err));
        return std::nullopt;
    }

    DecodedSaveFile decoded = DecodeSaveFile(bytes, s.key, s.method);
    if (decoded.problem == SaveFileProblem::UnsupportedFormat ||
        decoded.problem == SaveFileProblem::WrongMethod) {
        Log::Warning("Save file " + path.string() + " does not load: " + decoded.error + "; left as it is");
        return std::nullopt;
    }
    if (!decoded.Ok()) return setAside(decoded.error);
    if (decoded.header.recordType != recordType) {
        Log::Warning("Save file " + path.string() + " holds a \"" + decoded.header.recordType +
                     "\" record, not \"" + std::string(recordType) + "\"; left as it is");
        return std::nullopt;
    }
    if (decoded.header.version > readableVersion) {
        Log::Warning("Save file " + path.string() + " holds version " +
                     std::to_string(decoded.header.version) + " of \"" + std::string(recordType) +
                     "\", newer than this game reads (" + std::to_string(readableVersion) +
                     "); left as it is");
        return std::nullopt;
    }
    return LoadedFile{path, std::move(decoded.header), std::move(decoded.data)};
}

void SaveLoadManager::ReportUnfitting(const LoadedFile& file, const std::string& why) {
    std::string error;
    const std::optional<std::string> aside = SetAside(Files(), file.path, &error);
    Log::Warning("Save file " + file.path.string() + " does not load: " + why +
                 (aside ? "; set aside as " + *aside : "; " + error));
}

void SaveLoadManager::DeleteSave(std::string_view fileName, std::string_view folderName) {
    const std::filesystem::path path = FilePath(fileName, folderName);
    if (path.empty()) return;
    EnsureRecovered();
    if (RefuseLinks(path, "delete the save")) return;
    FileSystem& fs = Files();
    const FileKind kind = fs.Kind(path);
    if (kind == FileKind::Missing) return;
    if (kind == FileKind::Folder) {
        Log::Error("SaveLoadManager: cannot delete the save " + path.string() + ": it is a folder");
        return;
    }
    if (const int err = fs.RemoveFile(path); err != 0 && err != ENOENT) {
        Log::Error(FileError("SaveLoadManager: could not delete", path, "", err));
        return;
    }
    SyncFolder(fs, path.parent_path());
}

void SaveLoadManager::DeleteSaveFolder(std::string_view folderName) {
    const std::filesystem::path path = FolderPath(folderName);
    if (path.empty()) return;
    EnsureRecovered();
    if (RefuseLinks(path, "delete the folder")) return;
    FileSystem& fs = Files();
    if (fs.Kind(path) == FileKind::Missing) return;
    const std::filesystem::path trash =
        path.parent_path() / ("." + path.filename().string() + std::string(kTrashSuffix));
    std::string error;
    if (!RemoveTree(fs, trash, &error)) {
        Log::Error("SaveLoadManager: " + error);
        return;
    }
    if (const int err = fs.Rename(path, trash); err != 0) {
        Log::Error(FileError("SaveLoadManager: could not delete", path, "", err));
        return;
    }
    SyncFolder(fs, path.parent_path());
    if (!RemoveTree(fs, trash, &error)) Log::Error("SaveLoadManager: " + error);
}

bool SaveLoadManager::SaveText(std::string_view recordType, std::string_view text, std::string_view fileName,
                               std::string_view folderName) {
    SaveValue data = SaveValue::MakeObject();
    data.Add("text", std::string(text));
    return SaveValueFile(recordType, 1, data, fileName, folderName);
}

std::optional<std::string> SaveLoadManager::LoadText(std::string_view recordType, std::string_view fileName,
                                                     std::string_view folderName) {
    std::optional<LoadedFile> file = LoadValueFile(recordType, 1, fileName, folderName);
    if (!file) return std::nullopt;
    const SaveValue* text = file->data.Find("text");
    if (text == nullptr || !text->Is(SaveValue::Kind::String) || file->data.AsObject().size() != 1) {
        ReportUnfitting(*file, "expected one \"text\" field");
        return std::nullopt;
    }
    return text->AsString();
}

CommitResult SaveLoadManager::CommitFolder(std::string_view sourceFolderName,
                                           std::string_view destinationFolderName) {
    const std::filesystem::path source = FolderPath(sourceFolderName);
    const std::filesystem::path destination = FolderPath(destinationFolderName);
    if (source.empty() || destination.empty()) return CommitResult::Failed;
    EnsureRecovered();
    if (RefuseLinks(source, "commit from") || RefuseLinks(destination, "commit to"))
        return CommitResult::Failed;
    std::string error;
    const CommitResult result = kep::CommitFolder(Files(), source, destination, &error);
    if (result == CommitResult::Failed) Log::Error("SaveLoadManager: " + error);
    return result;
}

void SaveLoadManager::RecoverAtStartUp() {
    const std::filesystem::path base = BasePath();
    if (base.empty()) return;
    Shared().recovered.insert(base.string());
    FileSystem& fs = Files();
    if (fs.Kind(base) != FileKind::Folder) return;
    RecoverTree(fs, base, 0);
}

}  // namespace kep
