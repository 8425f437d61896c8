#pragma once
// Committing a working folder over a committed one, all or nothing: after a crash at any point the
// committed folder is wholly the old commit or wholly the new one, never a mix.
//
// CommitFolder(source, destination) gives `destination` every file directly inside `source` (same
// names, overwriting) and keeps its files that `source` lacks. It builds the new folder beside the
// old one as ".<name>.commit-new" (copies of the source's files, hard links to the kept ones),
// flushes it, moves the old folder to ".<name>.commit-old", renames the new one into place, flushes
// the parent and deletes the old one. RecoverInterruptedCommit, run at start-up, finishes a swap
// that got as far as moving the old folder (the new one is then complete) and otherwise rolls back
// by deleting the half-built one. Temporary files in `source` are not copied, nor are its
// subfolders; subfolders of `destination` are kept (rebuilt with links). Symbolic links are never
// followed: a link at `source` or `destination` fails the commit, links inside are neither copied nor
// kept, and anything but a folder under a helper name is removed as it is.
#include <filesystem>
#include <string>

#include "framework/save/FileSystem.hpp"

namespace kep {

// Pending: handed to the save writer as part of a save point; its result comes later.
enum class CommitResult { Committed, SourceMissing, Failed, Pending };
enum class RecoveryResult { Nothing, RolledBack, RolledForward, Cleaned };

// Failures say why in *error (nothing is logged here) and leave the old `destination` in place,
// except a failure to flush the parent after the swap: the new commit is then in place.
CommitResult CommitFolder(FileSystem& fs, const std::filesystem::path& source,
                          const std::filesystem::path& destination, std::string* error);
RecoveryResult RecoverInterruptedCommit(FileSystem& fs, const std::filesystem::path& folder,
                                        std::string* error);

// The names CommitFolder uses beside `folder`, for start-up scans.
[[nodiscard]] std::filesystem::path CommitStagingPath(const std::filesystem::path& folder);
[[nodiscard]] std::filesystem::path CommitRetiredPath(const std::filesystem::path& folder);
// If `name` is one of those helper names, the folder it belongs to ("Disk" for ".Disk.commit-new").
[[nodiscard]] std::string CommitFolderOf(const std::string& name);

}  // namespace kep
