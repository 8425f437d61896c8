/*
 * Carries out the FileSystem interface with POSIX calls. Most operations pass their call to
 * Retrying, which repeats it after an interrupting signal and turns the outcome into 0 or an errno
 * value. ReadFile and ListFolder set their output only on full success, while CreateNew,
 * OpenFolder and Write set theirs on failure too. The object holds no state, so the single
 * instance from RealFileSystem can serve every caller.
 */
#include "framework/save/FileSystem.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace kep {
namespace {

// Expects a call that returns a negative number and sets errno on failure. The successful value is
// dropped, so callers that need it, such as a descriptor, store it from inside their lambda.
template <class F>
int Retrying(F&& call) {
    int rc = 0;
    do {
        rc = call();
    } while (rc < 0 && errno == EINTR);
    return rc < 0 ? errno : 0;
}

// Link can come out only for data from lstat; stat describes the target of a link instead.
FileKind KindOf(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return FileKind::File;
    if (S_ISDIR(info.st_mode)) return FileKind::Folder;
    if (S_ISLNK(info.st_mode)) return FileKind::Link;
    return FileKind::Other;
}

// Links are never followed: a link inside or in place of a save folder is "Link", so deleting or
// copying a folder never reaches through a link into somewhere else.
FileKind EntryKind(const std::filesystem::path& path) {
    struct stat info {};
    // Any failure of lstat reads as Missing, not only an absent path.
    if (::lstat(path.c_str(), &info) != 0) return FileKind::Missing;
    return KindOf(info);
}

class PosixFileSystem final : public FileSystem {
  public:
    int CreateNew(const std::filesystem::path& path, int& handle) override {
        int fd = -1;
        // O_EXCL makes the check for an existing name and the creation one step, so two writers
        // cannot both get the same new file. The umask still trims the 0666 mode.
        const int err = Retrying(
            [&] { return fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
        // Holds -1 when the open failed.
        handle = fd;
        return err;
    }
    int OpenFolder(const std::filesystem::path& path, int& handle) override {
        int fd = -1;
        const int err =
            Retrying([&] { return fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
        handle = fd;
        return err;
    }
    int Write(int handle, const char* data, std::size_t size, std::size_t& written) override {
        ssize_t n = 0;
        // The byte count is kept in n and only -1 or 0 is handed on, because Retrying works with
        // int and a large count might not fit one.
        const int err =
            Retrying([&] { return static_cast<int>((n = ::write(handle, data, size)) < 0 ? -1 : 0); });
        written = err == 0 ? static_cast<std::size_t>(n) : 0;
        return err;
    }
    int Sync(int handle) override {
        return Retrying([&] { return ::fsync(handle); });
    }
    int Close(int handle) override {
        // Linux releases the descriptor even when close fails, so it is never retried.
        return ::close(handle) == 0 ? 0 : errno;
    }
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return Retrying([&] { return ::rename(from.c_str(), to.c_str()); });
    }
    int Link(const std::filesystem::path& existing, const std::filesystem::path& created) override {
        return Retrying([&] { return ::link(existing.c_str(), created.c_str()); });
    }
    int RemoveFile(const std::filesystem::path& path) override {
        return Retrying([&] { return ::unlink(path.c_str()); });
    }
    int MakeFolder(const std::filesystem::path& path) override {
        return Retrying([&] { return ::mkdir(path.c_str(), 0777); });
    }
    int RemoveFolder(const std::filesystem::path& path) override {
        return Retrying([&] { return ::rmdir(path.c_str()); });
    }
    int ReadFile(const std::filesystem::path& path, std::string& out, std::size_t limit) override {
        int fd = -1;
        // O_NOFOLLOW makes the open itself fail on a link, which leaves no gap between a check and
        // the open.
        if (const int err =
                // Non-blocking, so a FIFO put in a save's place cannot hang the game.
            Retrying(
                [&] { return fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); });
            err != 0)
            return err;
        struct stat info {};
        std::string content;
        // The type is taken from the open descriptor, not from the path, so it describes the very
        // file that is read below even if the name is replaced meanwhile.
        if (::fstat(fd, &info) == 0) {
            if (S_ISDIR(info.st_mode)) {
                ::close(fd);
                return EISDIR;
            }
            if (!S_ISREG(info.st_mode)) {
                ::close(fd);
                return EINVAL;
            }
            // Refuses an oversized file before any memory is reserved for it.
            if (static_cast<unsigned long long>(info.st_size) > limit) {
                ::close(fd);
                return EFBIG;
            }
            // One allocation of the right size, not a string doubling its way up to twice the file.
            if (S_ISREG(info.st_mode)) content.reserve(static_cast<std::size_t>(info.st_size));
        }
        char buffer[16384];
        while (true) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR) continue;
                // Saved before close, which can overwrite errno.
                const int err = errno;
                ::close(fd);
                return err;
            }
            if (got == 0) break;
            content.append(buffer, static_cast<std::size_t>(got));
            // Checked again while reading, since the file may have grown after fstat. Content can
            // pass the limit by at most one buffer before the read is given up.
            if (content.size() > limit) {
                ::close(fd);
                return EFBIG;
            }
        }
        ::close(fd);
        // Moved out only here, so the caller's string is untouched after an error.
        out = std::move(content);
        return 0;
    }
    int ListFolder(const std::filesystem::path& path, std::vector<FolderEntry>& out) override {
        int fd = -1;
        if (const int err = Retrying(
                [&] { return fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW); });
            err != 0)
            return err;
        // On success the DIR owns the descriptor and closedir releases it too; only when fdopendir
        // fails must it be closed by hand.
        DIR* dir = ::fdopendir(fd);
        if (dir == nullptr) {
            const int err = errno;
            ::close(fd);
            return err;
        }
        std::vector<FolderEntry> entries;
        errno = 0;
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            entries.push_back({name, EntryKind(path / name)});
        }
        // Taken before closedir, which may change errno.
        const int err = errno;
        ::closedir(dir);
        if (err != 0) return err;
        // readdir gives names in no fixed order, so sorting makes a listing repeatable.
        std::sort(entries.begin(), entries.end(),
                  [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
        out = std::move(entries);
        return 0;
    }
    FileKind Kind(const std::filesystem::path& path) override { return EntryKind(path); }
    FileKind KindFollowingLinks(const std::filesystem::path& path) override {
        // Uses stat, so a link to a folder gives Folder and a link whose target is gone gives
        // Missing.
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return FileKind::Missing;
        return KindOf(info);
    }
};

}  // namespace

FileSystem& RealFileSystem() {
    // Built on the first call and shared from then on.
    static PosixFileSystem instance;
    return instance;
}

}  // namespace kep
