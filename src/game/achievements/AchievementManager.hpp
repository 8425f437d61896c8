#pragma once
// The run-wide keeper of achievements. Every record of allAchievementList is copied once at wake-up
// (the copies carry progress and flags) and each copy sits in exactly one of three lists: available,
// completed (reward not taken) and claimed. The tracker feeds progress, the achievements window
// claims, and the achievements file restores the flags before InitAchievements sorts them again.
//
// Events on the own bus (EventTriggerByNameAndName, with the achievement id): "UpdateAchievementUI"
// whenever a record is sorted, reset or zeroed; "OnAchievementComplete"; "OnAchievementClaimed".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/managers/PersistentSingleton.hpp"
#include "game/achievements/AchievementSO.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class AchievementManager : public PersistentSingleton<AchievementManager> {
  public:
    static void Reflect(TypeBuilder<AchievementManager>& t);

    // Designer order; the shared records as loaded.
    std::vector<std::shared_ptr<const AchievementSO>> allAchievementList;

    // Sorts every record into its list by its flags. The lists are emptied first: it runs on every
    // level's "Load", and stale entries would let a claimed achievement be found as completed.
    void InitAchievements();

    [[nodiscard]] AchievementSO* GetAchievementFromMainList(std::string_view achievementID) const;
    [[nodiscard]] AchievementSO* GetCompletedAchievement(std::string_view achievementID) const;
    [[nodiscard]] AchievementSO* GetClaimedAchievement(std::string_view achievementID) const;
    [[nodiscard]] AchievementSO* GetAvailableAchievement(std::string_view achievementID) const;
    [[nodiscard]] const std::vector<AchievementSO*>& GetClaimedAchievements() const { return _claimed; }
    [[nodiscard]] const std::vector<AchievementSO*>& GetCompletedAchievements() const { return _completed; }
    [[nodiscard]] const std::vector<AchievementSO*>& GetAvailableAchievements() const { return _available; }
    // The run-time copies, in designer order.
    [[nodiscard]] std::vector<AchievementSO*> AllAchievements() const;

    // Progress is kept between 0 and the target: it cannot wrap, and a negative amount adds nothing.
    void IncreaseProgress(const std::string& achievementID, int amount);
    void CompleteAchievement(AchievementSO& achievement);
    void ForceCompleteAchievement(const std::string& achievementID);
    virtual void ClaimAchievement(const std::string& achievementID);
    // Gives the reward; true when it went in. Nothing to give here.
    virtual bool RewardAchievement(AchievementSO& achievement);
    void ResetAchievementsGameData();
    void ResetAchievementsRuntimeData();

    void Awake() override;
    void OnApplicationQuit() override;

  protected:
    // Moves a completed record to the claimed list and raises "OnAchievementClaimed"; the reward
    // must already be in.
    void MarkClaimed(AchievementSO& achievement);

  private:
    std::vector<std::shared_ptr<AchievementSO>> _records;
    std::vector<AchievementSO*> _available;
    std::vector<AchievementSO*> _completed;
    std::vector<AchievementSO*> _claimed;
};

}  // namespace kep
