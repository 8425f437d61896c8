#pragma once
// The one door through which saving touches the disk: every write, flush, rename, link, delete,
// read and listing of the save system goes through a FileSystem, so tests can fail any single call
// or model a crash after it (tests/support). Calls mirror POSIX: they return 0 or an errno value
// and never throw. Paths are used as given.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace kep {

enum class FileKind { Missing, File, Folder, Link, Other };

struct FolderEntry {
    std::string name;
    FileKind kind = FileKind::File;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // A new file for writing, refused with EEXIST when the name is taken (O_CREAT | O_EXCL).
    virtual int CreateNew(const std::filesystem::path& path, int& handle) = 0;
    // A folder handle, only for Sync.
    virtual int OpenFolder(const std::filesystem::path& path, int& handle) = 0;
    // May write less than asked (`written` says how much); callers loop.
    virtual int Write(int handle, const char* data, std::size_t size, std::size_t& written) = 0;
    virtual int Sync(int handle) = 0;
    // Releases the handle even when it reports an error.
    virtual int Close(int handle) = 0;
    // Replaces an existing file (or an empty folder, for folders) at `to`.
    virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual int Link(const std::filesystem::path& existing, const std::filesystem::path& created) = 0;
    virtual int RemoveFile(const std::filesystem::path& path) = 0;
    virtual int MakeFolder(const std::filesystem::path& path) = 0;
    // Empty folders only.
    virtual int RemoveFolder(const std::filesystem::path& path) = 0;
    // The whole file; EFBIG (and nothing read) when it is larger than `limit`, EISDIR for a folder,
    // ELOOP for a symbolic link (never followed), EINVAL for anything else but a regular file (a
    // FIFO is never waited on).
    virtual int ReadFile(const std::filesystem::path& path, std::string& out, std::size_t limit) = 0;
    // Names directly inside the folder, sorted; "." and ".." are left out. Symbolic links are
    // listed as Link, not followed; a link at `path` itself is refused (ELOOP or ENOTDIR).
    virtual int ListFolder(const std::filesystem::path& path, std::vector<FolderEntry>& out) = 0;
    // What is at the path; a symbolic link there is Link, never followed (folders above it are).
    virtual FileKind Kind(const std::filesystem::path& path) = 0;
    // The same with a link at the path followed: only for the folders above the save folders, so
    // that a data folder reached through a link works.
    virtual FileKind KindFollowingLinks(const std::filesystem::path& path) { return Kind(path); }
};

// The operating system's file system.
[[nodiscard]] FileSystem& RealFileSystem();

}  // namespace kep
