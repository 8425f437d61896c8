/*
 * Writes, deletes and renames save files in an order that survives crashes, with every disk
 * operation going through the FileSystem passed in. Its calls report an errno number, 0 for
 * success, which WriteAll and SyncFolder pass on and the other functions turn into a message
 * through FileError and Set. The only state shared between calls is the counter that numbers
 * temporary files.
 */
#include "framework/save/SafeFiles.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/FileUtil.hpp"

namespace kep {
namespace {

// Atomic so that two threads do not draw the same number; the pid in the name keeps processes
// apart.
std::atomic<unsigned long long> gTempCounter{0};
// Leaves room for the marker, pid and counter within the usual 255-byte name limit.
constexpr std::size_t kMaxTempBaseLength = 200;
// The starting path is depth 0, so a folder at depth 33 is refused, which bounds the recursion.
constexpr int kMaxTreeDepth = 32;

bool Set(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

// Writes every byte; a write that makes no progress without an error counts as EIO.
int WriteAll(FileSystem& fs, int handle, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    // A short write moves the window on: if 4 of 10 bytes are taken, the next call gets the last
    // 6. Empty input succeeds without a write.
    while (left > 0) {
        std::size_t written = 0;
        if (const int err = fs.Write(handle, data, left, written); err != 0) return err;
        if (written == 0) return EIO;
        // Keeps left from wrapping below zero if Write reports more than it was given.
        written = std::min(written, left);
        data += written;
        left -= written;
    }
    return 0;
}

// `kind` comes from the parent's listing, so a link inside the tree is removed, never followed.
bool RemoveTreeAt(FileSystem& fs, const std::filesystem::path& path, FileKind kind, std::string* error,
                  int depth) {
    if (kind == FileKind::Missing) return true;
    if (kind != FileKind::Folder) {
        const int err = fs.RemoveFile(path);
        if (err != 0 && err != ENOENT) return Set(error, FileError("Could not delete", path, "", err));
        return true;
    }
    if (depth > kMaxTreeDepth)
        return Set(error, FileError("Could not delete", path, "folders nested too deep", 0));
    std::vector<FolderEntry> entries;
    if (const int err = fs.ListFolder(path, entries); err != 0 && err != ENOENT)
        return Set(error, FileError("Could not delete", path, "cannot list it", err));
    // The contents go first, so the folder is empty when its own turn comes. The first failure
    // stops the walk, and what was deleted by then stays deleted.
    for (const FolderEntry& e : entries)
        if (!RemoveTreeAt(fs, path / e.name, e.kind, error, depth + 1)) return false;
    const int err = fs.RemoveFolder(path);
    if (err != 0 && err != ENOENT) return Set(error, FileError("Could not delete", path, "", err));
    return true;
}

}  // namespace

std::string FileError(std::string_view what, const std::filesystem::path& path, std::string_view reason,
                      int err) {
    std::string message = std::string(what) + " " + path.string();
    if (!reason.empty()) message += ": " + std::string(reason);
    if (err != 0) message += std::string(": ") + std::strerror(err);
    return message;
}

bool WriteFileAtomic(FileSystem& fs, const std::filesystem::path& target, std::string_view bytes,
                     std::string* error) {
    const std::string name = target.filename().string();
    // A path ending in a slash has an empty file name.
    if (name.empty() || name == "." || name == "..")
        return Set(error, FileError("Could not write", target, "not a file name", 0));
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    // For a.sav in process 1234 and counter value 1 this leads to .a.sav.tmp.1234.1. Staying in
    // the target's folder keeps the rename within one file system, where it is atomic.
    const std::string base =
        "." + name.substr(0, kMaxTempBaseLength) + ".tmp." + std::to_string(::getpid()) + ".";
    std::filesystem::path temp;
    int handle = -1;
    // Starting from EEXIST gets the loop going; only a name already taken earns another try.
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        temp = folder / (base + std::to_string(++gTempCounter));
        err = fs.CreateNew(temp, handle);
    }
    if (err != 0)
        return Set(error, FileError("Could not write", target, "cannot create a temporary file", err));

    // Reports the failure that led here, not one from the clean-up. open is false once Close was
    // called, because a handle must not be closed twice even if closing failed.
    const auto abandon = [&](std::string_view what, int failure, bool open) {
        if (open) fs.Close(handle);
        fs.RemoveFile(temp);
        return Set(error, FileError("Could not write", target, what, failure));
    };
    if ((err = WriteAll(fs, handle, bytes)) != 0) return abandon("write failed", err, true);
    // Flushed before the rename, otherwise a power cut could leave the target's name on a file
    // whose bytes never reached the disk.
    if ((err = fs.Sync(handle)) != 0) return abandon("flush failed", err, true);
    if ((err = fs.Close(handle)) != 0) return abandon("close failed", err, false);
    if ((err = fs.Rename(temp, target)) != 0) return abandon("cannot replace the file", err, false);
    // The temporary has become the target by now, so abandon no longer applies.
    if ((err = SyncFolder(fs, folder)) != 0)
        return Set(error, FileError("Wrote", target, "but flushing its folder failed", err));
    return true;
}

bool WriteNewFile(FileSystem& fs, const std::filesystem::path& path, std::string_view bytes,
                  std::string* error) {
    int handle = -1;
    int err = fs.CreateNew(path, handle);
    // Nothing is removed here, since the file that blocked the creation may be someone else's.
    if (err != 0) return Set(error, FileError("Could not write", path, "cannot create it", err));
    const char* what = nullptr;
    if ((err = WriteAll(fs, handle, bytes)) != 0) {
        what = "write failed";
    } else if ((err = fs.Sync(handle)) != 0) {
        what = "flush failed";
    }
    // Closed on success and failure alike, but a close error counts only if writing and flushing
    // went well, so the first failure is reported.
    const int closed = fs.Close(handle);
    if (what == nullptr && closed != 0) {
        what = "close failed";
        err = closed;
    }
    if (what == nullptr) return true;
    fs.RemoveFile(path);
    return Set(error, FileError("Could not write", path, what, err));
}

int SyncFolder(FileSystem& fs, const std::filesystem::path& folder) {
    int handle = -1;
    if (const int err = fs.OpenFolder(folder, handle); err != 0) return err;
    int err = fs.Sync(handle);
    if (err == EINVAL || err == ENOTSUP) err = 0;
    const int closed = fs.Close(handle);
    return err != 0 ? err : closed;
}

bool MakeFolders(FileSystem& fs, const std::filesystem::path& folder, std::string* error) {
    // Normalising is purely textual: a/./b/../c becomes a/c without a look at the disk.
    const std::filesystem::path clean = folder.lexically_normal();
    std::filesystem::path built;
    for (const auto& part : clean) {
        if (part.empty()) continue;
        const std::filesystem::path parent = built.empty() ? std::filesystem::path(".") : built;
        built /= part;
        if (part == "/" || part == ".") continue;
        FileKind kind = fs.Kind(built);
        if (kind == FileKind::Link) kind = fs.KindFollowingLinks(built);
        if (kind == FileKind::Folder) continue;
        if (kind != FileKind::Missing)
            return Set(error, FileError("Could not create the folder", built, "something else is there", 0));
        int err = fs.MakeFolder(built);
        // Another process may have created the folder between the check and this call.
        if (err == EEXIST && fs.Kind(built) == FileKind::Folder) continue;
        if (err != 0) return Set(error, FileError("Could not create the folder", built, "", err));
        if ((err = SyncFolder(fs, parent)) != 0)
            return Set(error, FileError("Created the folder", built, "but flushing its parent failed", err));
    }
    return true;
}

bool RemoveTree(FileSystem& fs, const std::filesystem::path& path, std::string* error) {
    return RemoveTreeAt(fs, path, fs.Kind(path), error, 0);
}

std::filesystem::path FirstLinkOnTheWay(FileSystem& fs, const std::filesystem::path& base,
                                        const std::filesystem::path& path) {
    std::filesystem::path at = base;
    FileKind kind = fs.Kind(at);
    // With base /s, path /s/a/b and a link at a, the walk stops there and returns /s/a. A path
    // equal to base gives ".", which is skipped.
    for (const auto& part : path.lexically_relative(base)) {
        if (kind == FileKind::Link || kind == FileKind::Missing) break;
        if (part.empty() || part == ".") continue;
        at /= part;
        kind = fs.Kind(at);
    }
    return kind == FileKind::Link ? at : std::filesystem::path();
}

int RemoveLeftoverTemporaryFiles(FileSystem& fs, const std::filesystem::path& folder) {
    std::vector<FolderEntry> entries;
    if (fs.ListFolder(folder, entries) != 0) return 0;
    int removed = 0;
    for (const FolderEntry& e : entries) {
        // A write in progress uses such a name too, so run this before writes into the folder
        // start.
        if (e.kind != FileKind::File || !IsTemporaryFileName(e.name)) continue;
        if (fs.RemoveFile(folder / e.name) == 0) ++removed;
    }
    return removed;
}

std::optional<std::string> SetAside(FileSystem& fs, const std::filesystem::path& path, std::string* error) {
    const std::string name = path.filename().string();
    for (int n = 1; n <= 1000; ++n) {
        const std::string aside = name + ".corrupt-" + std::to_string(n);
        const std::filesystem::path target = path.parent_path() / aside;
        if (fs.Kind(target) != FileKind::Missing) continue;
        if (const int err = fs.Rename(path, target); err != 0) {
            Set(error, FileError("Could not set aside", path, "", err));
            return std::nullopt;
        }
        // The rename has already happened, so a failed flush does not change the result.
        SyncFolder(fs, path.parent_path());
        return aside;
    }
    Set(error, FileError("Could not set aside", path, "too many damaged copies are kept already", 0));
    return std::nullopt;
}

}  // namespace kep
