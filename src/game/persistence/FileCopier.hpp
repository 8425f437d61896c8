#pragma once
// Commits the working folder at save points and throws it away when the application quits.
//
// "SaveToDisk" copies every file directly in _memFolderName over _diskFolderName (files only the
// committed folder has are kept) as one commit: after a crash the committed folder is wholly the old
// save or wholly the new one. "DeleteFromMemory" deletes the working folder.
#include <filesystem>
#include <string>

#include "engine/Component.hpp"
#include "framework/GameEvent.hpp"
#include "framework/save/FolderCommit.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class FileCopier : public Behaviour, public GameEventListener {
  public:
    static void Reflect(TypeBuilder<FileCopier>& t);

    std::string _memFolderName = "Memory/";
    std::string _diskFolderName = "Disk/";

    // Logs "Source directory does not exist!" (and leaves the committed folder alone) without a
    // working folder, "Files copied successfully!" once the commit is in place. False on failure.
    // During a save point the commit runs on the save writer after the save point's writes (and
    // only if they all succeeded); it is then true once handed over, and the messages follow when
    // the commit has run.
    bool CopyFiles();
    // The messages above for a commit's result.
    static void ReportCommit(CommitResult result);
    void DeleteMemoryFolder();
    // <data dir>/MMData/<folderName>/.
    [[nodiscard]] static std::filesystem::path DetermineCopyPath(const std::string& folderName);

    void OnEnable() override;
    void OnDisable() override;
    void OnGameEvent(const GameEvent& gameEvent) override;

  private:
    bool _listening = false;
};

}  // namespace kep
