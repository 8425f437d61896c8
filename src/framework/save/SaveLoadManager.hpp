#pragma once
// The save/load manager: records to files under <data dir>/MMData/<folder>/<file>, in the method
// that is currently selected. The method (and its key) is one shared setting: every saver selects
// its own immediately before each save or load.
//
// - Save creates the folder if missing and replaces the file atomically (SafeFiles.hpp); it returns
//   false and logs an error when anything fails, and the previous file is then still there (unless
//   only the last step, flushing the folder, failed: the new file is then in place).
// - Load returns nothing, silently, when the folder or the file does not exist. A file that is
//   there but does not give a record of the asked type returns nothing too, with exactly one warning
//   naming the file. Damaged files (truncated, corrupted, altered, the wrong key, a folder in the
//   file's place) are renamed aside to "<name>.corrupt-<n>" so that nothing overwrites them; an
//   intact file of another record type, of another method, of a newer record version or of a newer
//   format is left where it is. Each method reads only its own files.
// - Save folders and files are never reached through symbolic links (the folders above MMData may be
//   links): an operation whose path meets one is refused with one error, and the link left as it is.
// - File names must pass IsSafeName and folder names IsSafeRelativeFolder (engine/FileUtil.hpp)
//   before any path is joined; a bad name is logged as an error and nothing is written or read.
// - The first operation under a data directory first settles what a crash may have left there
//   (RecoverAtStartUp).
// - A save point (BeginSavePoint ... EndSavePoint) groups the writes, deletes and the commit made
//   in between, and runs them on one background writer so the frame does not wait for the disk:
//   each record is encoded here (with the method selected at the time) and handed over; Save
//   then returns true once handed over. The commit happens only when every earlier write of the
//   save point succeeded; otherwise the commit folder is left as it was and the save point reports
//   failure, naming each file that could not be written. Its errors are logged, and its report
//   delivered, on the main thread (FinishPendingWrites or ReportFinishedWrites).
// - Save points run in the order they were handed over. Everything else (loads, saves outside a
//   save point such as a level exit's, deletes, commits, start-up recovery, SetFileSystem) first
//   waits for what was handed over before it, so a read always sees the writes that precede it.
// Main thread only; the writer is the only other thread that touches the files.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/save/FileSystem.hpp"
#include "framework/save/FolderCommit.hpp"
#include "framework/save/RecordCodec.hpp"
#include "framework/save/SaveFormat.hpp"
#include "framework/save/SaveLoadMethods.hpp"
#include "framework/save/SaveValue.hpp"

namespace kep {

// What became of one save point.
struct SavePointReport {
    struct Write {
        std::filesystem::path path;
        bool ok = false;
    };
    // Every write of the save point, in order.
    std::vector<Write> writes;
    // A commit was asked for and is in place.
    bool committed = false;
    // Every write succeeded, and so did the commit if one was asked for.
    bool ok = true;
    // The errors, in order, as they were logged.
    std::vector<std::string> errors;
};

class SaveLoadManager {
  public:
    SaveLoadManager() = delete;

    static constexpr std::string_view DefaultEncryptionKey = "MyVaultWords";

    static void SetMethod(SaveLoadMethods method,
                          std::string encryptionKey = std::string(DefaultEncryptionKey));
    [[nodiscard]] static SaveLoadMethods Method();
    [[nodiscard]] static const std::string& EncryptionKey();

    // <data dir>/MMData, the data directory being Runtime::Current()'s; empty (with an error logged)
    // when there is no runtime or it has no data directory.
    [[nodiscard]] static std::filesystem::path BasePath();
    // BasePath()/folder/file after checking both names; empty (error logged) when either is bad.
    [[nodiscard]] static std::filesystem::path FilePath(std::string_view fileName,
                                                        std::string_view folderName);
    // BasePath()/folder after checking the name; empty (error logged) when it is bad.
    [[nodiscard]] static std::filesystem::path FolderPath(std::string_view folderName);

    template <SaveRecord T>
    static bool Save(const T& record, std::string_view fileName, std::string_view folderName) {
        return SaveValueFile(T::RecordType, RecordVersionOf<T>(), RecordToValue(record), fileName,
                             folderName);
    }

    template <SaveRecord T>
    [[nodiscard]] static std::optional<T> Load(std::string_view fileName, std::string_view folderName) {
        std::optional<LoadedFile> file = LoadValueFile(T::RecordType, RecordVersionOf<T>(), fileName,
                                                       folderName, RecordMaxFileBytesOf<T>());
        if (!file) return std::nullopt;
        T record{};
        std::string error;
        if (!ValueToRecord(file->data, record, file->header.version, error)) {
            ReportUnfitting(*file, error);
            return std::nullopt;
        }
        return record;
    }

    // Deletes the file if it exists; nothing happens otherwise.
    static void DeleteSave(std::string_view fileName, std::string_view folderName);
    // Deletes the folder with all its files and subfolders if it exists. It is first renamed out of
    // the way in one step, so a crash never leaves it half deleted.
    static void DeleteSaveFolder(std::string_view folderName);

    // Raw text (such as a persistent object's) saved as a record of the caller's type.
    static bool SaveText(std::string_view recordType, std::string_view text, std::string_view fileName,
                         std::string_view folderName);
    [[nodiscard]] static std::optional<std::string> LoadText(std::string_view recordType,
                                                             std::string_view fileName,
                                                             std::string_view folderName);

    // CommitFolder (FolderCommit.hpp) of one folder under BasePath() over another, names checked.
    // Logs an error on failure; SourceMissing is left to the caller to report. Inside a save point
    // it is skipped (Failed, with an error naming the files) when an earlier write of the save point
    // failed. `onDone`, when given, hears the result on the main thread once the commit has run.
    using CommitDone = void (*)(CommitResult);
    static CommitResult CommitFolder(std::string_view sourceFolderName,
                                     std::string_view destinationFolderName, CommitDone onDone = nullptr);

    // Opens a save point; nested calls join the one already open.
    static void BeginSavePoint();
    using SavePointDone = std::function<void(const SavePointReport&)>;
    // Closes the save point opened last; `onDone` hears its report on the main thread.
    static void EndSavePoint(SavePointDone onDone = {});
    // Waits (at most `limit`) until every write handed over has run, then reports what finished.
    // False when the time ran out first.
    static bool FinishPendingWrites(std::chrono::milliseconds limit = std::chrono::milliseconds::max());
    // Reports the save points that have finished, without waiting.
    static void ReportFinishedWrites();
    // Writes handed over that have not run yet (or have run and are not reported yet).
    [[nodiscard]] static bool WritesPending();

    // Under BasePath(): finishes or rolls back interrupted commits, removes folders left half
    // deleted and leftover temporary files. Runs by itself before the first operation under each data
    // directory; call it directly at start-up to do it early.
    static void RecoverAtStartUp();

    // Everything above goes through this file system (the real one unless a test installed another).
    [[nodiscard]] static FileSystem& Files();
    // Installs `fileSystem` (null restores the real one) and returns the previous one. It must
    // outlive its use. Start-up recovery runs again under the new one.
    static FileSystem* SetFileSystem(FileSystem* fileSystem);

    // The untyped core of Save and Load, for records whose shape is only known at run time.
    struct LoadedFile {
        std::filesystem::path path;
        SaveFileHeader header;
        SaveValue data;
    };
    static bool SaveValueFile(std::string_view recordType, std::uint32_t version, const SaveValue& data,
                              std::string_view fileName, std::string_view folderName);
    // Files larger than `maxBytes` are set aside unread.
    [[nodiscard]] static std::optional<LoadedFile> LoadValueFile(
        std::string_view recordType, std::uint32_t readableVersion, std::string_view fileName,
        std::string_view folderName, std::size_t maxBytes = kDefaultMaxRecordFileBytes);
    // A decoded file whose data does not fit the record: the one warning, and the file set aside.
    static void ReportUnfitting(const LoadedFile& file, const std::string& why);
};

}  // namespace kep
