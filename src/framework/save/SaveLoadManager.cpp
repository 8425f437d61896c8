/*
 * Saves, loads, deletes and commits files below one base folder of the current runtime. A change
 * becomes a DiskOp with its paths and bytes already resolved, and RunOp carries it out. Outside a
 * save point that happens at once on the calling thread, after the queue has drained. Inside one
 * it is queued for a single background thread, and the results wait until ReportFinishedWrites
 * delivers them on the thread that calls it. Loads also drain the queue first. Leftovers of
 * interrupted work are settled before a base folder is first used, because clearing temporary
 * files must not meet a running write.
 */
#include "framework/save/SaveLoadManager.hpp"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/FileUtil.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "framework/save/SafeFiles.hpp"

namespace kep {
namespace {

// Shared by the open state and by the queued changes that belong to it. The writer thread fills it
// while the changes run, and ReportFinishedWrites reads it after the end marker has passed through
// the queue.
struct SavePoint {
    SavePointReport report;
    // Commit results to hand to their callers, in order.
    std::vector<std::pair<SaveLoadManager::CommitDone, CommitResult>> commitNotices;
    // Files whose write failed or was refused. While this is not empty, later commits of the same
    // save point are refused; a failed delete does not add to it.
    std::vector<std::string> failedFiles;
};

// One change to the disk. Everything it needs is resolved when it is made (paths, the file system,
// the encoded bytes), so it can run later without asking the runtime or the current method.
struct DiskOp {
    // Refused: a save of the save point that could not even be handed over (its `path` names the
    // file); it only keeps the save point from committing.
    enum class Kind { Write, DeleteFile, DeleteFolder, Commit, Refused, EndSavePoint };

    // `f` may be null only for Refused and EndSavePoint, which are dealt with before RunOp would
    // use the file system.
    DiskOp(Kind k, FileSystem* f, std::filesystem::path p = {}, std::filesystem::path d = {},
           std::string b = {})
        : kind(k), fs(f), path(std::move(p)), destination(std::move(d)), bytes(std::move(b)) {}

    Kind kind;
    // Not owned. SetFileSystem drains the queue before it switches, so queued changes do not
    // outlast the file system they were made for.
    FileSystem* fs = nullptr;
    std::filesystem::path path;         // the file, the folder, or the commit's source
    std::filesystem::path destination;  // the commit's
    std::string bytes;
    std::filesystem::path base;  // MMData when handed over: the writer must not ask the runtime
    SaveLoadManager::CommitDone onCommit = nullptr;
    std::shared_ptr<SavePoint> savePoint;   // null outside save points
    SaveLoadManager::SavePointDone onDone;  // EndSavePoint only
};

// Has no lock: the writer thread does not touch it, so the calls that use it must come from one
// thread.
struct State {
    SaveLoadMethods method = SaveLoadMethods::Binary;
    std::string key = std::string(SaveLoadManager::DefaultEncryptionKey);
    // Null stands for the real file system.
    FileSystem* files = nullptr;
    // Base folders already recovered in this process, by path. A runtime with another data
    // directory therefore gets its own recovery.
    std::set<std::string> recovered;
    std::shared_ptr<SavePoint> open;
    // Nested BeginSavePoint calls are counted here; only the outermost pair opens and closes the
    // save point.
    int openDepth = 0;
};

// The one background writer: runs the changes of save points in the order they were handed over.
// A save point, once handed over, is touched only here until it is reported back, so its report
// needs no lock of its own. Never destroyed: the thread may still be blocked on it while the
// process ends.
struct Writer {
    // Guards the queue, both flags and `finished`. It is not held while a change runs.
    std::mutex mutex;
    std::condition_variable wake;  // work was handed over
    std::condition_variable idle;  // the queue ran dry
    std::deque<DiskOp> queue;
    // Needed beside the queue: the last change has already left the queue while it is still
    // writing, so an empty queue alone does not mean the disk is quiet.
    bool running = false;  // an operation is being carried out
    bool started = false;
    // Save points that have run, waiting to be reported on the main thread.
    std::vector<std::pair<std::shared_ptr<SavePoint>, SaveLoadManager::SavePointDone>> finished;
};

Writer& TheWriter() {
    static Writer* writer = new Writer;
    return *writer;
}

State& Shared() {
    static State state;
    return state;
}

constexpr std::string_view kTrashSuffix = ".deleted";
// The base folder is depth 0, so recovery looks at folders up to sixteen levels below it.
constexpr int kMaxScanDepth = 16;

// "slot1/" becomes "slot1". With the slash kept, the path's filename() would be empty, and
// DeleteFolder builds its trash name from that.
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

// Makes recovery happen on first use if nobody asked for it at start-up. RecoverAtStartUp records
// the folder, so later calls end at the set lookup.
void EnsureRecovered() {
    State& s = Shared();
    const std::filesystem::path base = SaveLoadManager::BasePath();
    if (base.empty() || s.recovered.contains(base.string())) return;
    SaveLoadManager::RecoverAtStartUp();
}

// Save folders and files (MMData included) are never reached through a symbolic link: a link there
// could send a delete or a write anywhere on the disk. The operation is refused and the link left
// as it is; the folders above MMData may be links. Empty when `path` may be used, else the error.
std::string LinkProblem(FileSystem& fs, const std::filesystem::path& base, const std::filesystem::path& path,
                        std::string_view action) {
    const std::filesystem::path link = FirstLinkOnTheWay(fs, base, path);
    if (link.empty()) return {};
    return "SaveLoadManager: cannot " + std::string(action) + " " + path.string() + ": " + link.string() +
           " is a symbolic link, which save files are never reached through; left as it is";
}

// For checks on the calling thread, since it asks the runtime for the base path and logs by
// itself. Queued changes use LinkProblem with the base stored in them.
bool RefuseLinks(const std::filesystem::path& path, std::string_view action) {
    const std::string problem = LinkProblem(SaveLoadManager::Files(), SaveLoadManager::BasePath(), path, action);
    if (problem.empty()) return false;
    Log::Error(problem);
    return true;
}

// Matches names made by DeleteFolder, such as ".slot1.deleted". The length test asks for at least
// one character between the dot and the suffix: ".a.deleted" has 10 characters and passes the
// limit of 9, "..deleted" has 9 and does not.
bool IsTrashName(const std::string& name) {
    return name.size() > kTrashSuffix.size() + 1 && name[0] == '.' && name.ends_with(kTrashSuffix);
}

// Works in two passes. The first settles interrupted commits, the second removes temporary files,
// finishes interrupted deletes and goes down into the remaining folders. The order matters because
// settling a commit can change which folders exist. A folder that cannot be listed is skipped
// without a message.
void RecoverTree(FileSystem& fs, const std::filesystem::path& folder, int depth) {
    std::vector<FolderEntry> entries;
    if (fs.ListFolder(folder, entries) != 0) return;
    std::set<std::string> settled;
    for (const FolderEntry& e : entries) {
        if (e.kind != FileKind::Folder && e.kind != FileKind::Link) continue;
        const std::string owner = CommitFolderOf(e.name);
        // One commit can leave several helpers beside the same folder; the set makes sure that
        // folder is settled once.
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
    // The first listing is out of date once a commit was settled, so the folder is read again.
    // Without a settled commit it is reused.
    if (!settled.empty() && fs.ListFolder(folder, entries) != 0) return;
    for (const FolderEntry& e : entries) {
        const std::filesystem::path path = folder / e.name;
        if (e.kind == FileKind::File && IsTemporaryFileName(e.name)) {
            fs.RemoveFile(path);
        } else if ((e.kind == FileKind::Folder || e.kind == FileKind::Link) && IsTrashName(e.name)) {
            std::string error;
            // The folder was renamed by a delete that did not get to the end. What remains is
            // removed now; on failure it keeps its trash name and is found again by the next
            // recovery.
            if (!RemoveTree(fs, path, &error)) Log::Error("SaveLoadManager: " + error);
        } else if (e.kind == FileKind::Folder && CommitFolderOf(e.name).empty() && depth < kMaxScanDepth) {
            // Links are not followed, and helper folders that are still there are not entered.
            RecoverTree(fs, path, depth + 1);
        }
    }
}

// Runs one change; false with the reason in `error` when it failed. A commit's result goes to
// `commit`.
bool RunOp(const DiskOp& op, std::string& error, CommitResult& commit) {
    FileSystem& fs = *op.fs;
    // Links are looked for by the thread that then uses the path, right before it does.
    const auto linked = [&](const std::filesystem::path& path, std::string_view action) {
        // `error` is assigned in both cases, so it is empty again when no link was found.
        error = LinkProblem(fs, op.base, path, action);
        return !error.empty();
    };
    switch (op.kind) {
        case DiskOp::Kind::Write: {
            if (linked(op.path, "save")) return false;
            // The parent folder must exist before the write. If making it fails the write is not
            // tried, and `error` holds the reason of whichever step failed.
            if (!MakeFolders(fs, op.path.parent_path(), &error) || !WriteFileAtomic(fs, op.path, op.bytes, &error)) {
                error = "SaveLoadManager: " + error;
                return false;
            }
            return true;
        }
        case DiskOp::Kind::DeleteFile: {
            if (linked(op.path, "delete the save")) return false;
            const FileKind kind = fs.Kind(op.path);
            // Deleting a save that does not exist counts as success, so a delete can be repeated.
            if (kind == FileKind::Missing) return true;
            if (kind == FileKind::Folder) {
                error = "SaveLoadManager: cannot delete the save " + op.path.string() + ": it is a folder";
                return false;
            }
            // The file may disappear between the check above and this call; ENOENT then means the
            // goal is already reached.
            if (const int err = fs.RemoveFile(op.path); err != 0 && err != ENOENT) {
                error = FileError("SaveLoadManager: could not delete", op.path, "", err);
                return false;
            }
            SyncFolder(fs, op.path.parent_path());
            return true;
        }
        case DiskOp::Kind::DeleteFolder: {
            if (linked(op.path, "delete the folder")) return false;
            if (fs.Kind(op.path) == FileKind::Missing) return true;
            // "MMData/slot1" becomes "MMData/.slot1.deleted". The trash name has the same parent,
            // so the rename stays within one folder and the save disappears in one step instead of
            // file by file. A crash during the slow removal leaves a name that RecoverTree
            // recognises.
            const std::filesystem::path trash =
                op.path.parent_path() / ("." + op.path.filename().string() + std::string(kTrashSuffix));
            // Leftovers of an earlier delete of the same folder would stand in the way of the
            // rename.
            if (!RemoveTree(fs, trash, &error)) {
                error = "SaveLoadManager: " + error;
                return false;
            }
            if (const int err = fs.Rename(op.path, trash); err != 0) {
                error = FileError("SaveLoadManager: could not delete", op.path, "", err);
                return false;
            }
            SyncFolder(fs, op.path.parent_path());
            // A failure here is reported although the folder has already left its old name; only
            // the trash remains.
            if (!RemoveTree(fs, trash, &error)) {
                error = "SaveLoadManager: " + error;
                return false;
            }
            return true;
        }
        case DiskOp::Kind::Commit: {
            // A commit after a failed write would put an incomplete folder in the place of a
            // complete one. Changes outside a save point have no record of earlier failures and
            // skip this test.
            if (op.savePoint && !op.savePoint->failedFiles.empty()) {
                std::string files;
                for (const std::string& f : op.savePoint->failedFiles) files += (files.empty() ? "" : ", ") + f;
                error = "SaveLoadManager: not committing " + op.destination.string() + ": " + files +
                        " could not be written; it is left as it was";
                commit = CommitResult::Failed;
                return false;
            }
            if (linked(op.path, "commit from") || linked(op.destination, "commit to")) {
                commit = CommitResult::Failed;
                return false;
            }
            // SourceMissing is not an error for RunOp, which still returns true; callers tell it
            // from a real commit by the value in `commit`.
            commit = kep::CommitFolder(fs, op.path, op.destination, &error);
            if (commit == CommitResult::Failed) {
                error = "SaveLoadManager: " + error;
                return false;
            }
            return true;
        }
        case DiskOp::Kind::Refused:
        case DiskOp::Kind::EndSavePoint:
            return true;
    }
    return true;
}

// On the writer: runs one change of a save point and keeps what the save point must report.
void RunForSavePoint(const DiskOp& op) {
    SavePoint& point = *op.savePoint;
    // There is no error text to store: the reason was logged when the save was refused. The record
    // here turns the report to not ok and blocks later commits.
    if (op.kind == DiskOp::Kind::Refused) {
        point.report.ok = false;
        point.failedFiles.push_back(op.path.string());
        return;
    }
    std::string error;
    CommitResult commit = CommitResult::Failed;
    const bool ok = RunOp(op, error, commit);
    if (!ok) {
        // Kept and not logged here, so that the message appears on the thread that collects the
        // report.
        point.report.errors.push_back(error);
        point.report.ok = false;
    }
    if (op.kind == DiskOp::Kind::Write) {
        point.report.writes.push_back({op.path, ok});
        // A later successful write of the same file does not take its name off the list.
        if (!ok) point.failedFiles.push_back(op.path.filename().string());
    } else if (op.kind == DiskOp::Kind::Commit) {
        if (commit == CommitResult::Committed) point.report.committed = true;
        // RunOp saw no error, but nothing was committed either, so the report must not say ok.
        if (commit == CommitResult::SourceMissing) point.report.ok = false;
        // The callback is only stored here. ReportFinishedWrites calls it, so it does not run on
        // the writer thread.
        if (op.onCommit) point.commitNotices.emplace_back(op.onCommit, commit);
    }
}

// Takes one change at a time from the front, so the changes run in the order they were submitted.
// The loop has no exit; the thread lives until the process ends.
void WriterLoop(Writer& w) {
    std::unique_lock lock(w.mutex);
    for (;;) {
        // The condition is tested before sleeping and after each wake-up, so work queued before
        // this wait is not missed and a false wake-up does no harm.
        w.wake.wait(lock, [&] { return !w.queue.empty(); });
        DiskOp op = std::move(w.queue.front());
        w.queue.pop_front();
        // Set under the same lock that removed the change, so no other thread can see an empty
        // queue and an idle writer while a change is in hand.
        w.running = true;
        // Released during the disk work so that Submit does not have to wait for it.
        lock.unlock();
        if (op.kind != DiskOp::Kind::EndSavePoint) RunForSavePoint(op);
        lock.lock();
        // The marker was queued behind the changes of its save point, so they have run by now. The
        // entry is added before `running` is cleared, so a thread waiting for idle finds it in
        // `finished`.
        if (op.kind == DiskOp::Kind::EndSavePoint) w.finished.emplace_back(std::move(op.savePoint), std::move(op.onDone));
        w.running = false;
        if (w.queue.empty()) w.idle.notify_all();
    }
}

// Hands a change of the open save point to the writer: it runs after everything handed over before.
void Submit(DiskOp op) {
    op.base = SaveLoadManager::BasePath();
    Writer& w = TheWriter();
    {
        std::lock_guard lock(w.mutex);
        // The thread starts with the first queued change, so a program without save points has
        // none. The flag is changed under the lock, which prevents a second start.
        if (!w.started) {
            std::thread(WriterLoop, std::ref(w)).detach();
            w.started = true;
        }
        w.queue.push_back(std::move(op));
    }
    w.wake.notify_one();
}

// A change outside a save point runs here, after everything handed over before it; false (logged)
// when it failed.
bool RunNow(DiskOp op, CommitResult& commit) {
    // Keeps the order between queued and direct changes. It also delivers finished save points, so
    // their callbacks can run before this change does.
    SaveLoadManager::FinishPendingWrites();
    op.base = SaveLoadManager::BasePath();
    std::string error;
    if (RunOp(op, error, commit)) return true;
    Log::Error(error);
    return false;
}

// Inside a save point the change is handed over; otherwise it runs now.
void Run(DiskOp op) {
    // Gives no result back: a failure is logged at once, or goes into the report of the save
    // point.
    State& s = Shared();
    if (s.open) {
        op.savePoint = s.open;
        Submit(std::move(op));
        return;
    }
    CommitResult unused = CommitResult::Failed;
    RunNow(op, unused);
}

// A save of the open save point that failed before it could be handed over.
void RefuseInSavePoint(std::string_view fileName) {
    // Outside a save point there is no later commit to hold back, so nothing is recorded.
    State& s = Shared();
    if (!s.open) return;
    DiskOp op(DiskOp::Kind::Refused, nullptr, std::string(fileName));
    op.savePoint = s.open;
    Submit(std::move(op));
}

}  // namespace

// Applies to saves encoded and files loaded from now on. Queued writes already hold their encoded
// bytes and are not affected.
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

// Queued changes point at the old file system, so they must finish before it is replaced. The
// returned pointer is not null and can be passed back later to restore the earlier one. The
// recovered folders are forgotten because another file system can hold other leftovers under the
// same path.
FileSystem* SaveLoadManager::SetFileSystem(FileSystem* fileSystem) {
    FinishPendingWrites();
    State& s = Shared();
    FileSystem* previous = s.files != nullptr ? s.files : &RealFileSystem();
    s.files = fileSystem == &RealFileSystem() ? nullptr : fileSystem;
    s.recovered.clear();
    return previous;
}

// Asked anew on each call, since the current runtime can change. An empty path means failure, and
// the reason has been logged.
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

// With folder "slot1/" and file "hero.sav" the result is MMData/slot1/hero.sav below the data
// directory. Both names are checked before anything is joined; an empty result has already been
// logged.
std::filesystem::path SaveLoadManager::FilePath(std::string_view fileName, std::string_view folderName) {
    if (!CheckFolderName(folderName, "use the folder") || !CheckFileName(fileName, "use the file")) return {};
    const std::filesystem::path base = BasePath();
    if (base.empty()) return {};
    return base / StripSlash(folderName) / std::string(fileName);
}

// Encodes on the calling thread, so `data` may change as soon as this returns. Inside a save point
// true means that the write was handed over, not that it succeeded; that result comes with the
// report. Outside one it means the file was written.
bool SaveLoadManager::SaveValueFile(std::string_view recordType, std::uint32_t version, const SaveValue& data,
                                    std::string_view fileName, std::string_view folderName) {
    // A save that cannot even be handed over still keeps its save point from committing.
    const auto refused = [&] {
        RefuseInSavePoint(fileName);
        return false;
    };
    const std::filesystem::path path = FilePath(fileName, folderName);
    if (path.empty()) return refused();
    EnsureRecovered();
    const State& s = Shared();
    std::string bytes, error;
    SaveFileHeader header{s.method, std::string(recordType), version};
    if (!EncodeSaveFile(header, data, s.key, bytes, &error)) {
        Log::Error("SaveLoadManager: cannot save " + path.string() + ": " + error);
        return refused();
    }
    State& shared = Shared();
    DiskOp op(DiskOp::Kind::Write, &Files(), path, {}, std::move(bytes));
    if (shared.open) {
        op.savePoint = shared.open;
        Submit(std::move(op));
        return true;
    }
    CommitResult unused = CommitResult::Failed;
    return RunNow(op, unused);
}

// Any failure gives an empty result, but the file is treated in two ways. One that is damaged, too
// large or not a regular file is set aside. One that may be usable elsewhere, with another format,
// method, record type or newer version, stays where it is.
std::optional<SaveLoadManager::LoadedFile> SaveLoadManager::LoadValueFile(std::string_view recordType,
                                                                          std::uint32_t readableVersion,
                                                                          std::string_view fileName,
                                                                          std::string_view folderName,
                                                                          std::size_t maxBytes) {
    const std::filesystem::path path = FilePath(fileName, folderName);
    if (path.empty()) return std::nullopt;
    EnsureRecovered();
    // A read sees every write handed over before it.
    FinishPendingWrites();
    if (RefuseLinks(path, "load")) return std::nullopt;
    FileSystem& fs = Files();
    const State& s = Shared();

    const auto setAside = [&](const std::string& why) {
        std::string error;
        // Holds a value when the file was moved; otherwise `error` says why not. Returning nullopt
        // from the lambda lets callers return its result directly.
        const std::optional<std::string> aside = SetAside(fs, path, &error);
        Log::Warning("Save file " + path.string() + " does not load: " + why +
                     (aside ? "; set aside as " + *aside : "; " + error));
        return std::nullopt;
    };

    const FileKind kind = fs.Kind(path);
    // No save yet is an ordinary case, so it is not logged.
    if (kind == FileKind::Missing) return std::nullopt;
    if (kind != FileKind::File)
        return setAside(kind == FileKind::Folder ? "a folder is in its place" : "not a regular file");
    std::string bytes;
    // The caller can lower the general size limit but not raise it.
    const int err = fs.ReadFile(path, bytes, std::min(maxBytes, kMaxSaveFileBytes));
    if (err == ENOENT) return std::nullopt;
    if (err == EFBIG) return setAside("the file is too large");
    if (err != 0) {
        // A read error says nothing about the content, so the file is not moved and a later load
        // can try again.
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
    // Older versions pass, and the caller gets the number in the header. With a readable version
    // of 3, a file of version 2 loads and one of version 4 does not.
    if (decoded.header.version > readableVersion) {
        Log::Warning("Save file " + path.string() + " holds version " +
                     std::to_string(decoded.header.version) + " of \"" + std::string(recordType) +
                     "\", newer than this game reads (" + std::to_string(readableVersion) +
                     "); left as it is");
        return std::nullopt;
    }
    return LoadedFile{path, std::move(decoded.header), std::move(decoded.data)};
}

// For callers that find, after a successful decode, that the data does not have the shape they
// need. It treats the file like a damaged one.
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
    Run(DiskOp(DiskOp::Kind::DeleteFile, &Files(), path));
}

void SaveLoadManager::DeleteSaveFolder(std::string_view folderName) {
    const std::filesystem::path path = FolderPath(folderName);
    if (path.empty()) return;
    EnsureRecovered();
    Run(DiskOp(DiskOp::Kind::DeleteFolder, &Files(), path));
}

bool SaveLoadManager::SaveText(std::string_view recordType, std::string_view text, std::string_view fileName,
                               std::string_view folderName) {
    // The text is wrapped in an object with the single field "text" at version 1. LoadText accepts
    // exactly this shape, so the two must change together.
    SaveValue data = SaveValue::MakeObject();
    data.Add("text", std::string(text));
    return SaveValueFile(recordType, 1, data, fileName, folderName);
}

std::optional<std::string> SaveLoadManager::LoadText(std::string_view recordType, std::string_view fileName,
                                                     std::string_view folderName) {
    std::optional<LoadedFile> file = LoadValueFile(recordType, 1, fileName, folderName);
    if (!file) return std::nullopt;
    const SaveValue* text = file->data.Find("text");
    // AsObject is tried last, after Find has shown that there is a member to count. The pointer
    // looks into `file`, so the text must be taken before `file` goes away.
    if (text == nullptr || !text->Is(SaveValue::Kind::String) || file->data.AsObject().size() != 1) {
        ReportUnfitting(*file, "expected one \"text\" field");
        return std::nullopt;
    }
    return text->AsString();
}

// Inside a save point the result is Pending, and `onDone` gets the real one later from
// ReportFinishedWrites. Outside one, `onDone` runs before this returns the same result.
CommitResult SaveLoadManager::CommitFolder(std::string_view sourceFolderName,
                                           std::string_view destinationFolderName, CommitDone onDone) {
    const std::filesystem::path source = FolderPath(sourceFolderName);
    const std::filesystem::path destination = FolderPath(destinationFolderName);
    if (source.empty() || destination.empty()) {
        // The refusal keeps later commits of the save point from running as if this one had been
        // accepted. The callback is called right away, even inside a save point, because nothing
        // was queued that could call it later.
        RefuseInSavePoint(source.empty() ? sourceFolderName : destinationFolderName);
        if (onDone) onDone(CommitResult::Failed);
        return CommitResult::Failed;
    }
    EnsureRecovered();
    DiskOp op(DiskOp::Kind::Commit, &Files(), source, destination);
    // Copied, since the direct path below still needs it. RunNow does not look at `onCommit`, so
    // the callback runs once on either path.
    op.onCommit = onDone;
    State& s = Shared();
    if (s.open) {
        op.savePoint = s.open;
        Submit(std::move(op));
        return CommitResult::Pending;
    }
    CommitResult result = CommitResult::Failed;
    RunNow(op, result);
    if (onDone) onDone(result);
    return result;
}

void SaveLoadManager::BeginSavePoint() {
    State& s = Shared();
    // For Begin, Begin, End, End the depth goes 1, 2, 1, 0: the first call creates the save point
    // and the last one hands it over.
    if (s.openDepth++ == 0) s.open = std::make_shared<SavePoint>();
}

void SaveLoadManager::EndSavePoint(SavePointDone onDone) {
    State& s = Shared();
    // An End without a Begin is ignored, and its callback is not called. The same holds for the
    // callback of an inner End; only the outermost one is queued.
    if (s.openDepth == 0) return;
    if (--s.openDepth > 0) return;
    DiskOp op(DiskOp::Kind::EndSavePoint, nullptr);
    // The move leaves `s.open` null, so changes made from here on run directly again.
    op.savePoint = std::move(s.open);
    op.onDone = std::move(onDone);
    Submit(std::move(op));
}

// Waits until the queue is empty and no change is running, then delivers the reports on the
// calling thread. False means the time ran out; save points that did finish are still reported. It
// must not be called on the writer thread, which would wait for itself.
bool SaveLoadManager::FinishPendingWrites(std::chrono::milliseconds limit) {
    Writer& w = TheWriter();
    bool done = true;
    {
        std::unique_lock lock(w.mutex);
        const auto drained = [&] { return w.queue.empty() && !w.running; };
        // The largest duration is treated as no limit, because wait_for would add it to the
        // current time and overflow.
        if (limit == std::chrono::milliseconds::max())
            w.idle.wait(lock, drained);
        else
            done = w.idle.wait_for(lock, limit, drained);
    }
    ReportFinishedWrites();
    return done;
}

void SaveLoadManager::ReportFinishedWrites() {
    Writer& w = TheWriter();
    std::vector<std::pair<std::shared_ptr<SavePoint>, SavePointDone>> finished;
    {
        std::lock_guard lock(w.mutex);
        // Takes the list under the lock and calls back without it. A callback that starts a save
        // would otherwise block on the same mutex in Submit.
        finished.swap(w.finished);
    }
    // Callbacks may start another save point: the list was taken first.
    for (auto& [point, onDone] : finished) {
        // The order for a save point is its errors, then its commit results, then its own
        // callback, so the last one can rely on the commit callbacks having run.
        for (const std::string& error : point->report.errors) Log::Error(error);
        for (const auto& [notify, result] : point->commitNotices) notify(result);
        if (onDone) onDone(point->report);
    }
}

bool SaveLoadManager::WritesPending() {
    Writer& w = TheWriter();
    std::lock_guard lock(w.mutex);
    // Finished save points count as pending until they are reported, so a loop that waits on this
    // must also call ReportFinishedWrites.
    return !w.queue.empty() || w.running || !w.finished.empty();
}

void SaveLoadManager::RecoverAtStartUp() {
    // Recovery removes temporary files, and a write still in progress could be using one.
    FinishPendingWrites();
    const std::filesystem::path base = BasePath();
    if (base.empty()) return;
    // Recorded before the scan, so a folder that is missing or only partly recovered is not
    // scanned again by each later save or load.
    Shared().recovered.insert(base.string());
    FileSystem& fs = Files();
    // A missing base has nothing to settle, and one that is a symbolic link is not entered.
    if (fs.Kind(base) != FileKind::Folder) return;
    RecoverTree(fs, base, 0);
}

}  // namespace kep
