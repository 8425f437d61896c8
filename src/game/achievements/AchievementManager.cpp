/*
 * Tracks achievements from available through completed to claimed and announces the changes as
 * events carrying the achievement's ID. Awake clones the shared assets into _records, which owns
 * them; the three lists only hold raw pointers into it. Whoever changes _records must therefore
 * rebuild the lists with InitAchievements, as Awake does. Progress, completion and claiming each
 * look in the list for their stage, so an achievement at the wrong stage is simply not found.
 */
#include "game/achievements/AchievementManager.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/AssetLoader.hpp"
#include "engine/Log.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/EventNames.hpp"

namespace kep {
namespace {

AchievementSO* FindIn(const std::vector<AchievementSO*>& list, std::string_view achievementID) {
    for (AchievementSO* a : list)
        if (a->achievementID == achievementID) return a;
    return nullptr;
}

void RemoveFrom(std::vector<AchievementSO*>& list, const AchievementSO* achievement) {
    // Matches by address, not by ID, and does nothing when the achievement is not in the list.
    list.erase(std::remove(list.begin(), list.end(), achievement), list.end());
}

void RaiseUpdate(const AchievementSO& achievement) {
    EventManager::OnEventTriggerByNameAndName(EventNames::UpdateAchievementUI, achievement.achievementID);
}

}  // namespace

void AchievementManager::Awake() {
    PersistentSingleton::Awake();
    // A duplicate manager stops before it clones anything or raises UI updates.
    if (IsDuplicate()) return;
    _records.clear();
    for (const auto& shared : allAchievementList) {
        if (!shared) continue;
        // Works on clones so that progress is never written into the shared assets. An asset that
        // fails to clone is left out.
        if (std::shared_ptr<AchievementSO> copy = CloneAsset(*shared)) _records.push_back(std::move(copy));
    }
    InitAchievements();
}

void AchievementManager::OnApplicationQuit() {
    // Progress lives in the achievements file only; nothing carries over in the records.
    ResetAchievementsRuntimeData();
}

std::vector<AchievementSO*> AchievementManager::AllAchievements() const {
    std::vector<AchievementSO*> all;
    for (const auto& r : _records) all.push_back(r.get());
    return all;
}

// Rebuilds the lists from the records' own flags, so it can be run again at any time without
// leaving duplicates.
void AchievementManager::InitAchievements() {
    _available.clear();
    _completed.clear();
    _claimed.clear();
    for (const auto& r : _records) {
        // Claimed is tested before complete, so a record with both flags lands in the claimed list
        // alone.
        if (r->IsClaimed())
            _claimed.push_back(r.get());
        else if (r->IsComplete())
            _completed.push_back(r.get());
        else
            _available.push_back(r.get());
        RaiseUpdate(*r);
    }
}

AchievementSO* AchievementManager::GetAchievementFromMainList(std::string_view achievementID) const {
    for (const auto& r : _records)
        if (r->achievementID == achievementID) return r.get();
    return nullptr;
}
AchievementSO* AchievementManager::GetCompletedAchievement(std::string_view id) const { return FindIn(_completed, id); }
AchievementSO* AchievementManager::GetClaimedAchievement(std::string_view id) const { return FindIn(_claimed, id); }
AchievementSO* AchievementManager::GetAvailableAchievement(std::string_view id) const { return FindIn(_available, id); }

void AchievementManager::IncreaseProgress(const std::string& achievementID, int amount) {
    AchievementSO* a = GetAvailableAchievement(achievementID);
    if (!a) return;
    if (a->IsComplete()) {
        Log::Info("achievement is already complete.");
        return;
    }
    // Progress can't be lowered here, and a zero amount can't complete an achievement that
    // requires nothing.
    if (amount <= 0) return;
    // Added in 64 bits so a large amount can't overflow, then capped at the requirement: 8 of 10
    // plus 5 gives 13, is stored as 10 and completes the achievement. A negative requirement caps
    // at 0.
    const std::int64_t sum = std::int64_t{a->currentProgress} + amount;
    a->currentProgress = static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::max(a->requiredProgress, 0)));
    if (a->currentProgress >= a->requiredProgress) CompleteAchievement(*a);
}

void AchievementManager::CompleteAchievement(AchievementSO& achievement) {
    achievement.SetIsComplete(true);
    RemoveFrom(_available, &achievement);
    if (!FindIn(_completed, achievement.achievementID)) _completed.push_back(&achievement);
    // Raised after the lists have changed, so a listener can already find the achievement as
    // completed and claim it.
    EventManager::OnEventTriggerByNameAndName(EventNames::OnAchievementComplete, achievement.achievementID);
}

void AchievementManager::ForceCompleteAchievement(const std::string& achievementID) {
    AchievementSO* a = GetAvailableAchievement(achievementID);
    if (!a) {
        Log::Info("no such achievement found. pls create one.");
        return;
    }
    // Progress is filled up because CompleteAchievement sets only the flag and the lists.
    a->currentProgress = a->requiredProgress;
    CompleteAchievement(*a);
}

// When the reward is refused, the achievement stays in the completed list and the claim can be
// tried again.
void AchievementManager::ClaimAchievement(const std::string& achievementID) {
    AchievementSO* a = GetCompletedAchievement(achievementID);
    if (!a) {
        Log::Info("no such achievement found. pls create one.");
        return;
    }
    if (!a->IsComplete()) {
        Log::Info("Achievement cannot be claimed. Pls complete achievement first.");
        return;
    }
    // The reward first: an achievement is claimed only once its reward is in.
    if (!RewardAchievement(*a)) return;
    MarkClaimed(*a);
}

bool AchievementManager::RewardAchievement(AchievementSO&) { return true; }

void AchievementManager::MarkClaimed(AchievementSO& achievement) {
    RemoveFrom(_completed, &achievement);
    _claimed.push_back(&achievement);
    achievement.ClaimAchievement();
    EventManager::OnEventTriggerByNameAndName(EventNames::OnAchievementClaimed, achievement.achievementID);
}

void AchievementManager::ResetAchievementsGameData() {
    for (std::vector<AchievementSO*>* list : {&_claimed, &_completed}) {
        // Iterates over a copy, because RemoveFrom shrinks the real list during the loop and would
        // invalidate its iterators.
        const std::vector<AchievementSO*> snapshot = *list;
        for (AchievementSO* a : snapshot) {
            a->ResetRuntimeData();
            _available.push_back(a);
            RemoveFrom(*list, a);
            RaiseUpdate(*a);
        }
    }
}

void AchievementManager::ResetAchievementsRuntimeData() {
    // Walks the records rather than the lists, so each achievement is reset whatever stage it has
    // reached.
    for (const auto& r : _records) {
        r->ResetRuntimeData();
        RaiseUpdate(*r);
    }
}

void AchievementManager::Reflect(TypeBuilder<AchievementManager>& t) {
    t.Field("allAchievementList", &AchievementManager::allAchievementList);
    t.Operation("ClaimAchievement", &AchievementManager::ClaimAchievement);
    t.Operation("ForceCompleteAchievement", &AchievementManager::ForceCompleteAchievement);
    t.Operation("ResetAchievementsGameData", &AchievementManager::ResetAchievementsGameData);
    t.Operation("InitAchievements", &AchievementManager::InitAchievements);
}

}  // namespace kep
