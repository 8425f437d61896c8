/*
 * Replaces a folder's contents so that an interrupted run can be settled later. CommitFolder
 * builds the complete new folder beside the destination under a staging name, flushes it, moves
 * the destination to a retired name and then moves the staging folder into its place. Source files
 * are copied, while files and subfolders that only the destination has are carried over by hard
 * link. RecoverInterruptedCommit judges from which of the three folders exist how far a run got,
 * so it depends on the exact names and order of renames used here. CommitFolder calls it before
 * starting.
 */
#include "framework/save/FolderCommit.hpp"

#include <cerrno>
#include <set>
#include <vector>

#include "engine/FileUtil.hpp"
#include "framework/save/SafeFiles.hpp"
#include "framework/save/SaveFormat.hpp"

namespace kep {
namespace {

// These names are the only record of an unfinished commit. If a suffix changes, recovery no longer
// finds folders left under the former one.
constexpr std::string_view kNewSuffix = ".commit-new";
constexpr std::string_view kOldSuffix = ".commit-old";

// Drops a trailing slash: "saves/slot1/" has an empty file name after normalizing, so its parent
// path "saves/slot1" is taken. Without this the helper folders would be placed inside the folder
// instead of beside it.
std::filesystem::path Clean(const std::filesystem::path& p) {
    std::filesystem::path c = p.lexically_normal();
    if (!c.has_filename() && c.has_parent_path()) c = c.parent_path();
    return c;
}

// Always returns false, so a caller can record the message and fail in one statement. A null error
// is allowed.
bool Set(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

// Copies or links one file into the staging folder.
bool Stage(FileSystem& fs, const std::filesystem::path& from, const std::filesystem::path& to, bool link,
           std::string* error) {
    // A hard link needs no copying and keeps the data when the retired folder's name for it is
    // deleted later. Source files come in with link false, so later writes to the source cannot
    // reach into the commit.
    if (link) {
        const int err = fs.Link(from, to);
        if (err == 0) return true;
        // Some file systems have no hard links; a copy does the same job.
        if (err != EPERM && err != ENOTSUP && err != EXDEV && err != EMLINK)
            return Set(error, FileError("Could not link", from, "", err));
    }
    std::string bytes;
    // A file above the size limit fails here, and the whole commit with it.
    if (const int err = fs.ReadFile(from, bytes, kMaxSaveFileBytes); err != 0)
        return Set(error, FileError("Could not read", from, "", err));
    return WriteNewFile(fs, to, bytes, error);
}

// Rebuilds a kept subfolder of the old commit inside the new one, linking its files.
bool StageTree(FileSystem& fs, const std::filesystem::path& from, const std::filesystem::path& to, int depth,
               std::string* error) {
    // A kept folder directly in the destination has depth 0, so depths 0 to 16 pass and 17 is
    // refused.
    if (depth > 16) return Set(error, FileError("Could not commit", from, "folders nested too deep", 0));
    if (const int err = fs.MakeFolder(to); err != 0)
        return Set(error, FileError("Could not create", to, "", err));
    std::vector<FolderEntry> entries;
    if (const int err = fs.ListFolder(from, entries); err != 0)
        return Set(error, FileError("Could not list", from, "", err));
    // Links and special files match neither case and are not carried into the new folder.
    for (const FolderEntry& e : entries) {
        if (e.kind == FileKind::File && !Stage(fs, from / e.name, to / e.name, true, error)) return false;
        if (e.kind == FileKind::Folder && !StageTree(fs, from / e.name, to / e.name, depth + 1, error))
            return false;
    }
    // Flushed after its entries exist, and each subfolder before its parent, so the names are on
    // disk before the staging folder is moved.
    if (const int err = SyncFolder(fs, to); err != 0)
        return Set(error, FileError("Could not flush", to, "", err));
    return true;
}

// Returns plain files only, without temporary ones. The list is also empty when the listing fails,
// so callers must look at err.
std::vector<std::string> FilesIn(FileSystem& fs, const std::filesystem::path& folder, int& err) {
    std::vector<FolderEntry> entries;
    err = fs.ListFolder(folder, entries);
    std::vector<std::string> names;
    for (const FolderEntry& e : entries)
        if (e.kind == FileKind::File && !IsTemporaryFileName(e.name)) names.push_back(e.name);
    return names;
}

}  // namespace

// "saves/slot1" gives "saves/.slot1.commit-new". Sharing the parent lets a rename put the folder
// in place, and lets one flush of that parent cover the renames.
std::filesystem::path CommitStagingPath(const std::filesystem::path& folder) {
    const std::filesystem::path f = Clean(folder);
    return f.parent_path() / ("." + f.filename().string() + std::string(kNewSuffix));
}

std::filesystem::path CommitRetiredPath(const std::filesystem::path& folder) {
    const std::filesystem::path f = Clean(folder);
    return f.parent_path() / ("." + f.filename().string() + std::string(kOldSuffix));
}

// The reverse of the two path functions, for a bare name: ".slot1.commit-new" has 17 characters,
// and without the dot and the 11 of the suffix "slot1" is left. A name with nothing between dot
// and suffix, or of any other form, gives an empty string.
std::string CommitFolderOf(const std::string& name) {
    for (std::string_view suffix : {kNewSuffix, kOldSuffix}) {
        if (name.size() > suffix.size() + 1 && name[0] == '.' && name.ends_with(suffix))
            return name.substr(1, name.size() - 1 - suffix.size());
    }
    return {};
}

CommitResult CommitFolder(FileSystem& fs, const std::filesystem::path& sourcePath,
                          const std::filesystem::path& destinationPath, std::string* error) {
    const std::filesystem::path source = Clean(sourcePath);
    const std::filesystem::path destination = Clean(destinationPath);
    for (const std::filesystem::path& p : {source, destination}) {
        if (fs.Kind(p) == FileKind::Link) {
            Set(error, FileError("Could not commit", destination,
                                 p.string() + " is a symbolic link, which is never followed", 0));
            return CommitResult::Failed;
        }
    }
    // This outcome leaves error unset; callers have to go by the result.
    if (fs.Kind(source) != FileKind::Folder) return CommitResult::SourceMissing;
    // Both paths went through Clean, so "slot1" and "slot1/" count as the same folder.
    if (source == destination) {
        Set(error, "Could not commit " + destination.string() + ": it is its own source");
        return CommitResult::Failed;
    }
    const std::filesystem::path parent = destination.parent_path();
    const std::filesystem::path staging = CommitStagingPath(destination);
    const std::filesystem::path retired = CommitRetiredPath(destination);

    // A commit interrupted earlier is settled first, so the helper names are free.
    std::string recoveryError;
    // The result is not needed: whether both helper names are free afterwards decides if the
    // commit may go on.
    RecoverInterruptedCommit(fs, destination, &recoveryError);
    if (fs.Kind(staging) != FileKind::Missing || fs.Kind(retired) != FileKind::Missing) {
        Set(error, "Could not commit " + destination.string() +
                       ": an earlier commit cannot be cleared: " + recoveryError);
        return CommitResult::Failed;
    }
    if (!MakeFolders(fs, parent, error)) return CommitResult::Failed;

    int err = 0;
    // Only files directly in the source take part; its subfolders are not committed.
    const std::vector<std::string> fresh = FilesIn(fs, source, err);
    if (err != 0) {
        Set(error, FileError("Could not commit", source, "cannot list it", err));
        return CommitResult::Failed;
    }
    // Asked after recovery, which may just have put a folder back at this path.
    const bool hadDestination = fs.Kind(destination) == FileKind::Folder;
    if (!hadDestination && fs.Kind(destination) != FileKind::Missing) {
        Set(error, FileError("Could not commit", destination, "something other than a folder is there", 0));
        return CommitResult::Failed;
    }
    std::vector<std::string> kept;
    std::vector<std::string> keptFolders;
    if (hadDestination) {
        const std::set<std::string> freshSet(fresh.begin(), fresh.end());
        std::vector<FolderEntry> entries;
        if ((err = fs.ListFolder(destination, entries)) != 0) {
            Set(error, FileError("Could not commit", destination, "cannot list it", err));
            return CommitResult::Failed;
        }
        for (const FolderEntry& e : entries) {
            // With a and b in the source and b and c in the destination, only c is kept; b comes
            // from the source. The two lists share no name, so no file is staged twice.
            if (e.kind == FileKind::File && !IsTemporaryFileName(e.name) && !freshSet.contains(e.name))
                kept.push_back(e.name);
            if (e.kind == FileKind::Folder) keptFolders.push_back(e.name);
        }
    }

    // Used once the staging folder exists. The clean-up reports into its own string, so the caller
    // still sees the first error.
    const auto fail = [&] {
        std::string ignored;
        RemoveTree(fs, staging, &ignored);
        return CommitResult::Failed;
    };
    if ((err = fs.MakeFolder(staging)) != 0) {
        Set(error, FileError("Could not commit", staging, "cannot create it", err));
        return CommitResult::Failed;
    }
    for (const std::string& name : kept)
        if (!Stage(fs, destination / name, staging / name, true, error)) return fail();
    for (const std::string& name : keptFolders)
        if (!StageTree(fs, destination / name, staging / name, 0, error)) return fail();
    for (const std::string& name : fresh)
        if (!Stage(fs, source / name, staging / name, false, error)) return fail();
    // Must come before the renames, or a crash could leave the destination name on a folder whose
    // entries never reached the disk.
    if ((err = SyncFolder(fs, staging)) != 0) {
        Set(error, FileError("Could not commit", staging, "flushing it failed", err));
        return fail();
    }

    // From here the new folder is complete on disk: recovery rolls forward once the old one has moved.
    if (hadDestination && (err = fs.Rename(destination, retired)) != 0) {
        Set(error, FileError("Could not commit", destination, "cannot move the old commit aside", err));
        return fail();
    }
    // Between the two renames nothing is at the destination. A stop there leaves staging and
    // retired side by side, which recovery completes by moving staging in.
    if ((err = fs.Rename(staging, destination)) != 0) {
        Set(error, FileError("Could not commit", destination, "cannot move the new commit in", err));
        // Puts the old commit back. Should that fail too, fail removes staging, and the retired
        // folder left alone is what the next recovery restores.
        if (hadDestination) fs.Rename(retired, destination);
        return fail();
    }
    if ((err = SyncFolder(fs, parent)) != 0) {
        // The new commit is in place; only its durability is in doubt.
        Set(error, FileError("Committed", destination, "but flushing its parent failed", err));
        // Failed here does not mean the old files are back: the destination already holds the new
        // ones. The retired folder stays until a later recovery removes it.
        return CommitResult::Failed;
    }
    if (hadDestination) {
        std::string ignored;
        RemoveTree(fs, retired, &ignored);  // a leftover is removed at the next start-up
    }
    return CommitResult::Committed;
}

// Staging without retired means the old folder was never moved, so staging is dropped. Retired
// without the folder itself means a stop between the renames, so a folder is moved into place.
// Retired beside the folder means only the clean-up was left.
RecoveryResult RecoverInterruptedCommit(FileSystem& fs, const std::filesystem::path& folderPath,
                                        std::string* error) {
    const std::filesystem::path folder = Clean(folderPath);
    const std::filesystem::path staging = CommitStagingPath(folder);
    const std::filesystem::path retired = CommitRetiredPath(folder);
    // The helper names only ever hold folders a commit built. Anything else there (a link, a file)
    // is not a commit: it is removed itself, never followed, never moved into the folder's place.
    bool strays = false;
    for (const std::filesystem::path& helper : {staging, retired}) {
        const FileKind kind = fs.Kind(helper);
        if (kind == FileKind::Missing || kind == FileKind::Folder) continue;
        // ENOENT counts as success, since the stray is gone either way.
        if (const int err = fs.RemoveFile(helper); err != 0 && err != ENOENT) {
            Set(error, FileError("Could not remove", helper, "it is not a folder of a commit", err));
            return RecoveryResult::Nothing;
        }
        strays = true;
    }
    const bool hasFolder = fs.Kind(folder) != FileKind::Missing;
    const bool hasNew = fs.Kind(staging) != FileKind::Missing;
    const bool hasOld = fs.Kind(retired) != FileKind::Missing;
    if (!hasNew && !hasOld) return strays ? RecoveryResult::Cleaned : RecoveryResult::Nothing;

    RecoveryResult result = RecoveryResult::Cleaned;
    if (hasOld && !hasFolder) {
        // The old commit was moved aside, which happens only once the new one is complete.
        const std::filesystem::path& back = hasNew ? staging : retired;
        // With both helpers present the new commit is moved in; with only the retired one, the old
        // commit returns.
        if (const int err = fs.Rename(back, folder); err != 0) {
            Set(error, FileError("Could not finish the interrupted commit of", folder, "", err));
            return RecoveryResult::Nothing;
        }
        // The rename must be on disk before the retired folder is deleted below, or a crash could
        // undo the rename after the old files are gone.
        if (const int err = SyncFolder(fs, folder.parent_path()); err != 0) {
            Set(error,
                FileError("Could not finish the interrupted commit of", folder, "flushing failed", err));
            return RecoveryResult::Nothing;
        }
        result = hasNew ? RecoveryResult::RolledForward : RecoveryResult::RolledBack;
    } else if (hasNew) {
        // The destination was not touched by the unfinished commit, so removing staging below is
        // the whole rollback.
        result = RecoveryResult::RolledBack;
    }
    bool ok = true;
    // The kinds are asked again because a rename above may have used up one of the helpers. Both
    // removals are tried even if the first fails, and ok remembers the failure.
    if (fs.Kind(staging) != FileKind::Missing) ok = RemoveTree(fs, staging, error) && ok;
    if (fs.Kind(retired) != FileKind::Missing) ok = RemoveTree(fs, retired, error) && ok;
    // Nothing is also returned when the folder was put in place but a leftover could not be
    // deleted, so it does not prove that the disk is unchanged.
    return ok ? result : RecoveryResult::Nothing;
}

}  // namespace kep
