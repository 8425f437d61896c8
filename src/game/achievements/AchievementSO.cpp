/*
 * Resets and claims the run-time state of an achievement record and lists the fields that
 * designers fill in.
 */
#include "game/achievements/AchievementSO.hpp"

#include "engine/TypeRegistry.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

void AchievementSO::ResetRuntimeData() {
    isClaimed = false;
    isComplete = false;
    currentProgress = 0;
}

// Sets the flag and nothing else: whether the achievement is complete and whether a reward is due
// is not checked here.
void AchievementSO::ClaimAchievement() {
    if (!isClaimed) isClaimed = true;
}

// currentProgress, isClaimed and isComplete are not listed, as they belong to the run and not to
// the designer's record.
void AchievementSO::Reflect(TypeBuilder<AchievementSO>& t) {
    t.Field("achievementIcon", &AchievementSO::achievementIcon);
    t.Field("achievementName", &AchievementSO::achievementName);
    t.Field("description", &AchievementSO::description);
    t.Field("achievementID", &AchievementSO::achievementID);
    t.Field("rewardIcon", &AchievementSO::rewardIcon);
    t.Field("IconColor", &AchievementSO::IconColor);
    t.Field("rewardCount", &AchievementSO::rewardCount);
    t.Field("requiredProgress", &AchievementSO::requiredProgress);
}

void KepAchievementSO::Reflect(TypeBuilder<KepAchievementSO>& t) {
    t.Base<AchievementSO>();
    t.Field("shouldGiveReward", &KepAchievementSO::shouldGiveReward);
    t.Field("rewardItem", &KepAchievementSO::rewardItem);
}

}  // namespace kep
