#pragma once
// File helpers shared by prefs and the save system.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kep {

// Replaces `target` with `bytes` so that a crash at any point leaves either the old file or the new
// one, never a torn one: the bytes go to a fresh temporary file beside the target (created
// exclusively, named ".<name>.tmp.<pid>.<n>"), which is flushed to disk, closed and renamed over the
// target, and then the folder is flushed. The folder must exist.
// On failure returns false with a message in *error (when given). If the failure happens before the
// rename, the temporary file is removed and the old target is untouched; the only failure after the
// rename is flushing the folder, in which case the new content is in place but may not survive a
// power cut.
bool WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes, std::string* error);

// Makes a write past the process's file-size limit (RLIMIT_FSIZE) fail with EFBIG, handled like any
// other write error, instead of ending the process with SIGXFSZ. Call once at start-up.
void IgnoreFileSizeSignal();

// Reads a whole file into `out` (left as it was on failure).
bool ReadFile(const std::filesystem::path& path, std::string& out, std::string* error);

// True for names WriteFileAtomic gives its temporary files.
[[nodiscard]] bool IsTemporaryFileName(std::string_view name);
// Deletes leftover temporary files (from a crash mid-write) directly in `folder`; returns how many.
// Call at start-up, before anything writes there.
int RemoveLeftoverTemporaryFiles(const std::filesystem::path& folder);

// A plain file or folder name from data: letters, digits, '_', '-', '.' and spaces, 1 to 255 bytes,
// not "." or "..", no "..", hence no separator and no NUL. Check before joining it to any path.
[[nodiscard]] bool IsSafeName(std::string_view name);
// One or more safe names joined by '/', with an optional trailing '/': "MMData/Memory/". Never absolute,
// never empty segments.
[[nodiscard]] bool IsSafeRelativeFolder(std::string_view folder);

// The system calls WriteFileAtomic goes through. Tests replace them to inject short writes, EINTR and
// failures; nothing else should.
struct FileSystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};
[[nodiscard]] const FileSystemCalls& RealFileSystemCalls();
// Installs `calls` (null restores the real ones) and returns the set that was active. `calls` must
// outlive its use.
const FileSystemCalls* SetFileSystemCallsForTesting(const FileSystemCalls* calls);

}  // namespace kep
