#pragma once
// Achievement rewards go into the stash: a claim is refused (with the reason on the own bus) when
// the achievement gives no reward, when no stash is here to take it, or when the stash has no room;
// otherwise the reward is stacked in by force (30 to a slot) and the stash saved before the
// achievement counts as claimed, so a failed grant never leaves a claimed achievement without its
// reward.
//
// Refusals: "IsInventoryFull" with true (EventTriggerByNameAndBool) for lack of room, else
// "AchievementClaimRefused" (EventTriggerByNameAndName) with the text to show.
#include <string>

#include "game/achievements/AchievementManager.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class PermanentInventoryKep;

class KepAchievementManager : public AchievementManager {
  public:
    static void Reflect(TypeBuilder<KepAchievementManager>& t);

    static constexpr int RewardStackSize = 30;
    static constexpr const char* NoStashMessage = "Rewards go to the stash: claim them in a level with a stash.";

    // Only a permanent inventory is accepted; the shipped content names the stash here.
    std::string TargetInventoryName = "MainInventory";
    std::string playerID = "Player1";

    void ClaimAchievement(const std::string& achievementID) override;
    bool RewardAchievement(AchievementSO& achievement) override;
    // Searches on every call; null when the named inventory is missing or not a permanent one.
    virtual PermanentInventoryKep* TargetInventory(const std::string& forPlayerID);

  private:
    PermanentInventoryKep* _targetInventory = nullptr;
};

}  // namespace kep
