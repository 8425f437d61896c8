#include "game/core/GameStartController.hpp"

#include <optional>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/GameEvent.hpp"
#include "framework/managers/LevelManager.hpp"
#include "framework/managers/LoadingScreen.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "game/core/KepGameManager.hpp"
#include "game/persistence/MMGameSceneSettings.hpp"
#include "game/services/ADManager.hpp"
#include "ui/Button.hpp"

namespace kep {

void GameStartController::Reflect(TypeBuilder<GameStartController>& t) {
    t.Field("DefaultLevelName", &GameStartController::DefaultLevelName);
    t.Field("StoredLevelName", &GameStartController::StoredLevelName);
    t.Field("StoredPointOfEntryIndex", &GameStartController::StoredPointOfEntryIndex);
    t.Field("FileName", &GameStartController::FileName);
    t.Field("_diskFolderName", &GameStartController::_diskFolderName);
    t.Field("_memFolderName", &GameStartController::_memFolderName);
    t.Field("SaveFileExtension", &GameStartController::SaveFileExtension);
    t.Field("SaveLoadMethod", &GameStartController::SaveLoadMethod);
    t.Field("EncryptionKey", &GameStartController::EncryptionKey);
    t.Field("ContinueGameButton", &GameStartController::ContinueGameButton);
    t.Field("forcePlayAtStart", &GameStartController::forcePlayAtStart);
    t.Operation("CreateNewGame", &GameStartController::CreateNewGame);
    t.Operation("ContinueSavedGame", &GameStartController::ContinueSavedGame);
}

void GameStartController::Start() {
    // Only the committed tier counts: the working copy of an earlier visit is not a save.
    SaveLoadManager::SetMethod(SaveLoadMethod, EncryptionKey);
    std::optional<MMGameSceneSettings> record =
        SaveLoadManager::Load<MMGameSceneSettings>(FileName + SaveFileExtension, _diskFolderName);
    if (record && record->sceneName.empty()) {
        // Continue would have nowhere to go: such a record is no save.
        Log::Warning("GameStartController: the saved game " + FileName + SaveFileExtension + " in " +
                     _diskFolderName + " names no scene; it is not offered to continue");
        record.reset();
    }
    const bool canContinue = record.has_value() || !StoredLevelName.empty();
    if (Button* button = ContinueGameButton.Get()) button->SetInteractable(canContinue);
    if (record) {
        StoredLevelName = record->sceneName;
        StoredPointOfEntryIndex = record->currentCheckpoint;
    }
    if (KepGameManager* gm = KepGameManager::Instance()) gm->isGameCreated = record.has_value();
    _committedSave = record.has_value();
    if (forcePlayAtStart)
        if (ADManager* adverts = ADManager::Instance()) adverts->TryShowInterstitial();
}

void GameStartController::CreateNewGame() {
    SaveLoadManager::DeleteSaveFolder(_diskFolderName);
    // Working files of levels visited earlier in this run would otherwise carry the abandoned game
    // into the new one: only the savers of loaded scenes hear "Reset".
    SaveLoadManager::DeleteSaveFolder(_memFolderName);
    // Likewise the entry points the abandoned game's level exits stored: a new game starts at the
    // level's own spawn point.
    if (GameManager* gm = GameManager::Instance()) gm->ClearAllPointsOfEntry();
    GameEvent::Trigger("Reset");
    GoTo(DefaultLevelName);
}

void GameStartController::ContinueSavedGame() {
    // What continues is the committed save. A quit to the title leaves the working copy of the run
    // behind, progress never saved included; a restart of the game would not bring that back, and
    // neither does Continue.
    if (_committedSave) SaveLoadManager::DeleteSaveFolder(_memFolderName);
    GameEvent::Trigger("Load");
    if (GameManager* gm = GameManager::Instance())
        gm->StorePointsOfEntry(StoredLevelName, StoredPointOfEntryIndex, static_cast<FacingDirections>(0));
    GoTo(StoredLevelName);
}

void GameStartController::GoTo(const std::string& levelName) {
    if (LevelManager* level = LevelManager::Current())
        level->GotoLevel(levelName);
    else
        LoadingScreen::LoadScene(GetRuntime(), levelName);
}

}  // namespace kep
