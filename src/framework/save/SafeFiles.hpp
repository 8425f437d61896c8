#pragma once
// Crash-safe file operations over a FileSystem. Failures return false with a message in *error
// (when given); nothing throws.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/save/FileSystem.hpp"

namespace kep {

// Replaces `target` so that a crash at any point leaves the old file or the new one, never a torn
// one: a fresh temporary beside it (O_EXCL, named as engine/FileUtil names them, so the same
// start-up clean-up finds it), every byte written (short writes continue), flushed, closed, renamed
// over the target, and the folder flushed. Before the rename any failure removes the temporary and
// keeps the old file; the only later failure is the folder flush (the new file is then in place,
// its durability unknown). The folder must exist.
bool WriteFileAtomic(FileSystem& fs, const std::filesystem::path& target, std::string_view bytes,
                     std::string* error);

// A file that must not exist yet, written and flushed (not the folder); removed again on failure.
bool WriteNewFile(FileSystem& fs, const std::filesystem::path& path, std::string_view bytes,
                  std::string* error);

// Flushes a folder's entries. File systems that cannot flush folders (EINVAL, ENOTSUP) count as done.
int SyncFolder(FileSystem& fs, const std::filesystem::path& folder);

// Creates the folder and any missing parents, flushing each parent that gained an entry, so a
// new folder survives a power cut together with what is then written into it. Links to folders on
// the way are used as folders: check the save folders with FirstLinkOnTheWay first.
bool MakeFolders(FileSystem& fs, const std::filesystem::path& folder, std::string* error);

// Deletes a file or a folder with everything inside. Missing counts as done. Symbolic links, at
// `path` or inside, are removed themselves and never followed.
bool RemoveTree(FileSystem& fs, const std::filesystem::path& path, std::string* error);

// The first of `base`, then each deeper folder on the way to `path`, then `path` itself, that is a
// symbolic link; empty when none is (the walk stops at the first missing one). `path` lies under
// `base`.
[[nodiscard]] std::filesystem::path FirstLinkOnTheWay(FileSystem& fs, const std::filesystem::path& base,
                                                      const std::filesystem::path& path);

// Deletes leftover temporary files (from a crash mid-write) directly in `folder`; returns how many.
int RemoveLeftoverTemporaryFiles(FileSystem& fs, const std::filesystem::path& folder);

// Renames a damaged file (or whatever sits in its place) to "<name>.corrupt-<n>" beside it, n the
// first number free, so that it is kept for inspection and never overwritten. Returns the new name.
std::optional<std::string> SetAside(FileSystem& fs, const std::filesystem::path& path, std::string* error);

// "<what> <path>: <reason>: <strerror>".
[[nodiscard]] std::string FileError(std::string_view what, const std::filesystem::path& path,
                                    std::string_view reason, int err);

}  // namespace kep
