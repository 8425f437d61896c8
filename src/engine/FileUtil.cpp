/*
 * Replaces files whole, reads them whole, and vets names that come from data. A write runs in a
 * fixed order: create a temporary file, write, flush, close, rename, flush the folder. Those steps
 * go through a swappable table of system calls held in an atomic pointer, while reading and
 * unlinking call the system directly. The name pattern a write gives its temporary files is the
 * one the clean-up later recognises, so the two must change together.
 */
#include "engine/FileUtil.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace kep {

namespace {

int RealOpen(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
ssize_t RealWrite(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
int RealFsync(int fd) {
    return ::fsync(fd);
}
int RealClose(int fd) {
    return ::close(fd);
}
int RealRename(const char* from, const char* to) {
    return ::rename(from, to);
}

constexpr FileSystemCalls kRealCalls{RealOpen, RealWrite, RealFsync, RealClose, RealRename};
// Never null: the setter below puts the real table in place of null, so a write can dereference it
// unchecked.
std::atomic<const FileSystemCalls*> gCalls{&kRealCalls};
// Shared by all threads, so two writes to one target at the same time get different temporary
// names.
std::atomic<unsigned long long> gTempCounter{0};

constexpr std::string_view kTempMarker = ".tmp.";
// Leaves room for the marker, pid and counter within the usual 255-byte name limit.
constexpr std::size_t kMaxTempBaseLength = 200;

// Returns false in every case so that a caller can report and return in one statement. An err of 0
// means no system error is involved and leaves the strerror text out.
bool Fail(std::string* error, const std::filesystem::path& path, std::string_view what, int err) {
    if (error != nullptr) {
        *error = "Could not write " + path.string() + ": " + std::string(what);
        if (err != 0) *error += std::string(": ") + std::strerror(err);
    }
    return false;
}

// On failure errno still belongs to the last fsync, and callers read it for their message.
int SyncRetrying(const FileSystemCalls& calls, int fd) {
    int rc = 0;
    do {
        rc = calls.fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

const FileSystemCalls& RealFileSystemCalls() {
    return kRealCalls;
}

const FileSystemCalls* SetFileSystemCallsForTesting(const FileSystemCalls* calls) {
    return gCalls.exchange(calls != nullptr ? calls : &kRealCalls);
}

bool WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes, std::string* error) {
    // Taken once, so a single write uses one table from start to end even if another is installed
    // meanwhile.
    const FileSystemCalls& calls = *gCalls.load();
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") return Fail(error, target, "not a file name", 0);
    std::filesystem::path folder = target.parent_path();
    // A bare name such as "prefs.json" has no parent path, yet the final flush needs a folder it
    // can open.
    if (folder.empty()) folder = ".";

    // O_EXCL guarantees the file is ours alone; a clash with a stray file just takes the next number.
    const std::string base = "." + name.substr(0, kMaxTempBaseLength) + std::string(kTempMarker) +
                             std::to_string(::getpid()) + ".";
    std::filesystem::path temp;
    int fd = -1;
    // A taken name or an interrupted open moves on to the next number; any other error ends the
    // loop at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / (base + std::to_string(++gTempCounter));
        fd = calls.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0) return Fail(error, target, "cannot create temporary file " + temp.string(), errno);

    // For failures up to and including the rename. errno is saved first because close and unlink
    // may overwrite it.
    const auto abandon = [&](std::string_view what) {
        const int err = errno;
        if (fd >= 0) calls.close(fd);
        ::unlink(temp.c_str());
        return Fail(error, target, what, err);
    };

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    // A short write is normal: if 4 of 10 bytes are taken, the next round starts 4 bytes on with 6
    // left. Empty input skips the loop and yields an empty file.
    while (left > 0) {
        const ssize_t written = calls.write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return abandon("write failed");
        }
        if (written == 0) {
            // A regular file never accepts zero bytes without an error; do not spin on it.
            errno = EIO;
            return abandon("write made no progress");
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (SyncRetrying(calls, fd) != 0) return abandon("flush failed");
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    const int closed = calls.close(fd);
    // Tells abandon there is nothing to close; the number may already belong to a file another
    // thread opened.
    fd = -1;
    if (closed != 0) return abandon("close failed");
    if (calls.rename(temp.c_str(), target.c_str()) != 0) return abandon("cannot replace the file");

    // Makes the rename itself durable.
    const int folderFd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    // Plain Fail from here on: the temporary name is gone after the rename, so there is nothing to
    // unlink.
    if (folderFd < 0) return Fail(error, target, "written, but cannot open the folder to flush it", errno);
    int synced = SyncRetrying(calls, folderFd);
    // Some file systems cannot flush a folder at all; their renames are as durable as they get.
    if (synced != 0 && (errno == EINVAL || errno == ENOTSUP)) synced = 0;
    // Saved before the close below can change it; used only when the flush failed.
    const int err = errno;
    calls.close(folderFd);
    if (synced != 0) return Fail(error, target, "written, but flushing the folder failed", err);
    return true;
}

void IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

bool ReadFile(const std::filesystem::path& path, std::string& out, std::string* error) {
    const auto fail = [&](std::string_view what, int err) {
        if (error != nullptr) {
            *error = "Could not read " + path.string() + ": " + std::string(what);
            if (err != 0) *error += std::string(": ") + std::strerror(err);
        }
        return false;
    };
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail("cannot open", errno);

    std::string content;
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            ::close(fd);
            return fail("is a folder", 0);
        }
        // The size only saves reallocations. The loop below reads to the end of the file, so one
        // that reports 0 bytes is still read in full.
        if (info.st_size > 0) content.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[16384];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fail("read failed", err);
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // Filling a local string and moving it at the end is what keeps the caller's string unchanged
    // on failure.
    out = std::move(content);
    return true;
}

bool IsTemporaryFileName(std::string_view name) {
    // ".<name>.tmp.<pid>.<n>"
    if (name.size() < 2 || name[0] != '.') return false;
    // The last marker counts, since the target's own name may contain one: in ".a.tmp.b.tmp.12.3"
    // the tail is "12.3".
    const std::size_t marker = name.rfind(kTempMarker);
    // At least one character must stand between the leading dot and the marker, so "..tmp.1.2" is
    // refused.
    if (marker == std::string_view::npos || marker < 2) return false;
    const std::string_view tail = name.substr(marker + kTempMarker.size());
    const std::size_t dot = tail.find('.');
    // Splitting at the first dot lets "12.3" pass, while "12.3.4" fails because "3.4" is not all
    // digits.
    return dot != std::string_view::npos && IsDigits(tail.substr(0, dot)) && IsDigits(tail.substr(dot + 1));
}

int RemoveLeftoverTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return 0;
    int removed = 0;
    for (const auto& entry : it) {
        if (!entry.is_regular_file(ec) || !IsTemporaryFileName(entry.path().filename().string())) continue;
        // A file that cannot be removed is not counted, and the sweep goes on.
        if (std::filesystem::remove(entry.path(), ec)) ++removed;
    }
    return removed;
}

bool IsSafeName(std::string_view name) {
    // Two dots in a row are refused anywhere, so "a..b" fails too.
    if (name.empty() || name.size() > 255 || name.find("..") != std::string_view::npos) return false;
    if (name == ".") return false;
    // Explicit ranges keep the answer independent of the locale; bytes outside ASCII are refused.
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

bool IsSafeRelativeFolder(std::string_view folder) {
    // Only one trailing slash is dropped: "a//" becomes "a/", whose last segment is empty and is
    // refused. A leading slash fails the same way on its first segment.
    if (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    if (folder.empty()) return false;
    while (true) {
        const std::size_t slash = folder.find('/');
        // With no slash left, npos makes substr take the whole remainder, which is the last
        // segment.
        if (!IsSafeName(folder.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        folder.remove_prefix(slash + 1);
    }
}

}  // namespace kep
