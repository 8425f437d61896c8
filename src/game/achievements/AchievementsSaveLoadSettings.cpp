/*
 * Moves progress between the achievement manager's live records and a save file. Saving copies
 * each record into a row and hands the list to the save layer; loading matches rows to records by
 * ID, corrects each row against the record's target and then lets the manager initialise itself.
 * Bus and game events trigger the saves, while Start and the load event trigger the loads. The
 * save method and key are settings of the shared SaveLoadManager, so both directions set them
 * before touching the file.
 */
#include "game/achievements/AchievementsSaveLoadSettings.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/save/SafeFiles.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "game/achievements/AchievementManager.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/EventNames.hpp"

namespace kep {

// For a target of 10, progress 14 becomes 10 and complete, and a row marked complete at progress 4
// is lifted to 10. A row claimed at progress 4 without being complete loses the claim. The
// complete flag thus outranks a low number, so raising a target later does not take a finished
// achievement away.
AchievementDataSLSettings CheckedAchievementRow(AchievementDataSLSettings row, std::int32_t requiredProgress) {
    // std::clamp needs its lower bound not to exceed the upper one, so a negative target is
    // treated as 0. With a target of 0 every row comes out complete.
    const std::int32_t target = std::max<std::int32_t>(requiredProgress, 0);
    row.currentProgress = std::clamp<std::int32_t>(row.currentProgress, 0, target);
    if (row.currentProgress >= target) row.isComplete = true;
    // This must follow the completion test: a claimed row at 10 of 10 whose complete flag is
    // missing has just been marked complete and keeps its claim.
    if (row.isClaimed && !row.isComplete) row.isClaimed = false;
    if (row.isComplete) row.currentProgress = target;
    return row;
}

void AchievementsSaveLoadSettings::InitializeSaveLoadMethod() {
    SaveLoadManager::SetMethod(SaveLoadMethod, EncryptionKey);
}

AchievementsSettings AchievementsSaveLoadSettings::BuildRecord() const {
    AchievementsSettings record;
    if (AchievementManager* manager = AchievementManager::Instance())
        for (const AchievementSO* a : manager->AllAchievements())
            record.achievements.emplace_back(a->achievementID, a->currentProgress, a->IsClaimed(), a->IsComplete());
    return record;
}

bool AchievementsSaveLoadSettings::Save() {
    // Without a manager BuildRecord returns an empty list, and writing that would replace the
    // saved progress with nothing.
    if (!AchievementManager::Instance()) return false;
    InitializeSaveLoadMethod();
    return SaveLoadManager::Save(BuildRecord(), SaveFileName(), FolderName);
}

void AchievementsSaveLoadSettings::Load() {
    AchievementManager* manager = AchievementManager::Instance();
    if (!manager) return;
    InitializeSaveLoadMethod();
    const std::filesystem::path path = SaveLoadManager::FilePath(SaveFileName(), FolderName);
    // Load gives no record both for a missing file and for an unreadable one, so the difference is
    // noted before loading: only the unreadable file has to be preserved.
    const bool there = !path.empty() && SaveLoadManager::Files().Kind(path) != FileKind::Missing;
    std::optional<AchievementsSettings> record =
        there ? SaveLoadManager::Load<AchievementsSettings>(SaveFileName(), FolderName) : std::nullopt;
    if (!record) {
        if (there) {
            // The save layer sets damaged files aside itself; one it left (another method, a newer
            // version) must not be overwritten by the next save either.
            if (SaveLoadManager::Files().Kind(path) != FileKind::Missing) {
                std::string error;
                if (!SetAside(SaveLoadManager::Files(), path, &error)) Log::Error(error);
            }
            Log::Error("Achievements: " + path.string() + " could not be read; it is kept aside and achievements start from zero");
        } else {
            Log::Info("Achievement Settings are null. creating new");
        }
        // Load can also run in the middle of a game, when the records already hold progress, so
        // they are reset rather than assumed to be empty.
        for (AchievementSO* a : manager->AllAchievements()) a->ResetRuntimeData();
        manager->InitAchievements();
        return;
    }
    for (AchievementSO* a : manager->AllAchievements()) {
        auto row = std::find_if(record->achievements.begin(), record->achievements.end(),
                                [&](const AchievementDataSLSettings& r) { return r.achievementID == a->achievementID; });
        // A record without a row keeps its present values. Rows without a record are ignored and
        // vanish with the next save, because BuildRecord writes only what the manager lists. Of
        // two rows with the same ID, the first counts.
        if (row == record->achievements.end()) continue;
        // The target comes from the record and not from the file, so old files follow a changed
        // requiredProgress.
        const AchievementDataSLSettings checked = CheckedAchievementRow(*row, a->requiredProgress);
        a->currentProgress = checked.currentProgress;
        a->SetIsComplete(checked.isComplete);
        a->SetIsClaimed(checked.isClaimed);
    }
    // Called after the last record has its values, so the manager starts from the complete loaded
    // state.
    manager->InitAchievements();
}

void AchievementsSaveLoadSettings::DeleteSave() {
    SaveLoadManager::DeleteSave(SaveFileName(), FolderName);
}

void AchievementsSaveLoadSettings::Awake() {
    // Beside a manager that lost to the run's first one: that one's saver does the work.
    if (const auto* manager = GetObject().GetComponent<AchievementManager>(); manager && manager->IsDuplicate())
        SetEnabled(false);
}

void AchievementsSaveLoadSettings::OnEnable() {
    GameEventManager::AddListener(this);
    EventManager::EventTriggerByNameAndName.Subscribe({this, &AchievementsSaveLoadSettings::OnAchievementEvent});
    _listening = true;
}

void AchievementsSaveLoadSettings::OnDisable() {
    if (!_listening) return;
    GameEventManager::RemoveListener(this);
    EventManager::EventTriggerByNameAndName.Unsubscribe({this, &AchievementsSaveLoadSettings::OnAchievementEvent});
    _listening = false;
}

void AchievementsSaveLoadSettings::Start() { Load(); }

void AchievementsSaveLoadSettings::OnGameEvent(const kep::GameEvent& gameEvent) {
    if (gameEvent.EventName == EventNames::Load) {
        Load();
    } else if (gameEvent.EventName == EventNames::SaveAchievements) {
        Log::Info("Saving on achievement in between");
        Save();
    }
}

// The achievement ID is not needed, since each save writes the whole list.
void AchievementsSaveLoadSettings::OnAchievementEvent(std::string_view eventName, std::string_view) {
    if (eventName == EventNames::OnAchievementComplete) {
        Log::Info("Saving on achievement complete");
        Save();
    } else if (eventName == EventNames::OnAchievementClaimed) {
        Log::Info("Saving on achievement claimed");
        Save();
    }
}

void AchievementsSaveLoadSettings::Reflect(TypeBuilder<AchievementsSaveLoadSettings>& t) {
    t.Field("SaveLoadMethod", &AchievementsSaveLoadSettings::SaveLoadMethod);
    // FileName and SaveFileExtension together form the file's name. Changing either, or
    // FolderName, makes Load look for a different file, and progress starts from zero if that one
    // does not exist.
    t.Field("FileName", &AchievementsSaveLoadSettings::FileName);
    t.Field("FolderName", &AchievementsSaveLoadSettings::FolderName);
    t.Field("SaveFileExtension", &AchievementsSaveLoadSettings::SaveFileExtension);
    t.Field("EncryptionKey", &AchievementsSaveLoadSettings::EncryptionKey);
    t.Operation("Save", &AchievementsSaveLoadSettings::Save);
    t.Operation("Load", &AchievementsSaveLoadSettings::Load);
    t.Operation("DeleteSave", &AchievementsSaveLoadSettings::DeleteSave);
}

}  // namespace kep
