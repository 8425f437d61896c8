/*
 * Checks and pays out the item reward of an achievement. ClaimAchievement tests record, stash and
 * room before it hands over to the base class; RewardAchievement adds the items and reports
 * whether that worked. The two share _targetInventory, so TargetInventory must have run before a
 * reward is given. Refusals for the player leave as bus events, not as return values.
 */
#include "game/achievements/KepAchievementManager.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/EventNames.hpp"
#include "game/items/PermanentInventoryKep.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {
namespace {

void Refuse(const std::string& message) {
    Log::Warning("Achievement claim refused: " + message);
    EventManager::OnEventTriggerByNameAndName("AchievementClaimRefused", message);
}

// Units of `item` the stash could take in stacks of `stack`: what its free room and the item's
// MaximumQuantity allow.
int RoomFor(const Inventory& stash, const InventoryItem& item, int stack) {
    long room = 0;
    for (int i = 0; i < stash.Size(); ++i) {
        const InventoryItem* held = stash.Item(i);
        if (InventoryItem::IsNull(held))
            room += stack;
        else if (held->ItemID == item.ItemID)
            room += std::max(0, stack - stash.QuantityAt(i));
    }
    // With stacks of 30, one free slot and one slot holding 12 of the item give 30 + 18 = 48. If
    // MaximumQuantity is 40, the cap is 40 - 12 = 28 and the result is 28.
    const long cap = std::max(0, item.MaximumQuantity - stash.QuantityOf(item.ItemID));
    return static_cast<int>(std::min(room, cap));
}

}  // namespace

PermanentInventoryKep* KepAchievementManager::TargetInventory(const std::string& forPlayerID) {
    // Cleared first, so a failed search cannot leave the pointer from an earlier claim behind.
    _targetInventory = nullptr;
    if (TargetInventoryName.empty()) return nullptr;
    _targetInventory = dynamic_cast<PermanentInventoryKep*>(Inventory::Find(TargetInventoryName, forPlayerID));
    return _targetInventory;
}

void KepAchievementManager::ClaimAchievement(const std::string& achievementID) {
    auto* record = dynamic_cast<KepAchievementSO*>(GetAchievementFromMainList(achievementID));
    if (!record || !record->shouldGiveReward) {
        Log::Info("Reward not applicable for this achievement");
        return;
    }
    if (!GetCompletedAchievement(achievementID)) {
        Log::Info("no such achievement found. pls create one.");
        return;
    }
    // A count below 1 has to stop here: RewardAchievement would add nothing, find no shortfall and
    // report success.
    if (InventoryItem::IsNull(record->rewardItem.get()) || record->rewardCount < 1) {
        Refuse("This achievement has no reward item.");
        return;
    }
    PermanentInventoryKep* stash = TargetInventory(playerID);
    if (!stash) {
        Refuse(NoStashMessage);
        return;
    }
    // More than one full stack of the item already counts as full, even with free slots: 31 held
    // is refused, while 30 goes on to the room test.
    if (stash->QuantityOf(record->rewardItem->ItemID) > RewardStackSize ||
        RoomFor(*stash, *record->rewardItem, RewardStackSize) < record->rewardCount) {
        EventManager::OnEventTriggerByNameAndBool(EventNames::IsInventoryFull, true);
        return;
    }
    AchievementManager::ClaimAchievement(achievementID);
}

bool KepAchievementManager::RewardAchievement(AchievementSO& achievement) {
    auto* record = dynamic_cast<KepAchievementSO*>(&achievement);
    if (!record) return true;
    PermanentInventoryKep* stash = _targetInventory;
    if (!stash) {
        Refuse(NoStashMessage);
        return false;
    }
    Log::Info("Adding Achievement Item to Inventory");
    const int added = stash->AddItemForceStack(record->rewardItem.get(), record->rewardCount, RewardStackSize);
    // The reward is all or nothing: if 3 of 5 items went in, those 3 are taken out again and the
    // claim fails.
    if (added < record->rewardCount) {
        // The room was checked just before: a shortfall means the item's own limits refused it.
        if (added > 0) stash->RemoveItemByID(record->rewardItem->ItemID, added);
        Refuse("The stash could not take the reward.");
        return false;
    }
    stash->SaveInventory();
    return true;
}

void KepAchievementManager::Reflect(TypeBuilder<KepAchievementManager>& t) {
    t.Base<AchievementManager>();
    t.Field("TargetInventoryName", &KepAchievementManager::TargetInventoryName);
    t.Field("playerID", &KepAchievementManager::playerID);
}

}  // namespace kep
