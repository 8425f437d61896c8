#include "game/persistence/FileCopier.hpp"

#include "engine/Log.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/save/SaveLoadManager.hpp"

namespace kep {

void FileCopier::Reflect(TypeBuilder<FileCopier>& t) {
    t.Field("_memFolderName", &FileCopier::_memFolderName);
    t.Field("_diskFolderName", &FileCopier::_diskFolderName);
    t.Operation("CopyFiles", &FileCopier::CopyFiles);
    t.Operation("DeleteMemoryFolder", &FileCopier::DeleteMemoryFolder);
}

std::filesystem::path FileCopier::DetermineCopyPath(const std::string& folderName) {
    // The folder name is checked before it is joined; a bad one gives an empty path.
    const std::filesystem::path folder = SaveLoadManager::FolderPath(folderName);
    return folder.empty() ? folder : folder / "";
}

bool FileCopier::CopyFiles() {
    // A plain copy file by file would leave a mix of old and new files after a crash; the commit
    // builds the new folder beside the old one and swaps it in.
    const CommitResult result = SaveLoadManager::CommitFolder(_memFolderName, _diskFolderName, &ReportCommit);
    return result == CommitResult::Committed || result == CommitResult::Pending;
}

void FileCopier::ReportCommit(CommitResult result) {
    switch (result) {
        case CommitResult::SourceMissing:
            Log::Error("Source directory does not exist!");
            break;
        case CommitResult::Committed:
            Log::Info("Files copied successfully!");
            break;
        case CommitResult::Failed:   // logged by the save/load manager
        case CommitResult::Pending:  // reported again once it has run
            break;
    }
}

void FileCopier::DeleteMemoryFolder() {
    SaveLoadManager::DeleteSaveFolder(_memFolderName);
}

void FileCopier::OnEnable() {
    GameEventManager::AddListener(this);
    _listening = true;
}

void FileCopier::OnDisable() {
    if (!_listening) return;
    GameEventManager::RemoveListener(this);
    _listening = false;
}

void FileCopier::OnGameEvent(const GameEvent& gameEvent) {
    if (gameEvent.EventName == "SaveToDisk")
        CopyFiles();
    else if (gameEvent.EventName == "DeleteFromMemory")
        DeleteMemoryFolder();
}

}  // namespace kep
