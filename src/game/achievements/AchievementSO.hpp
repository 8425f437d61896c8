#pragma once
// An achievement as designers write it under content/achievements/: texts, icons, the progress that
// completes it and (for KepAchievementSO) the reward item claimed into the stash. The manager keeps
// a changeable copy of each record for the run-time progress and flags; the shared record stays as
// loaded.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Asset.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class InventoryItem;

enum class AchievementButtonState { Available, Complete, Claimed };

class AchievementSO : public Asset {
  public:
    // Sprite names; the renderer draws a plain tile in IconColor when it knows no such sprite.
    std::string achievementIcon;
    std::string achievementName;
    std::string description;
    std::string achievementID;
    std::string rewardIcon;
    Color IconColor{0.8f, 0.8f, 0.8f, 1.0f};
    std::int32_t rewardCount = 0;
    std::int32_t requiredProgress = 1;
    // Run time; saved in the achievements file, never in the record.
    std::int32_t currentProgress = 0;

    [[nodiscard]] bool IsClaimed() const { return isClaimed; }
    void SetIsClaimed(bool value) { isClaimed = value; }
    [[nodiscard]] bool IsComplete() const { return isComplete; }
    void SetIsComplete(bool value) { isComplete = value; }

    void ResetRuntimeData();
    virtual void ClaimAchievement();

    static void Reflect(TypeBuilder<AchievementSO>& t);

  private:
    bool isClaimed = false;
    bool isComplete = false;
};

class KepAchievementSO : public AchievementSO {
  public:
    bool shouldGiveReward = false;
    std::shared_ptr<const InventoryItem> rewardItem;

    static void Reflect(TypeBuilder<KepAchievementSO>& t);
};

}  // namespace kep
