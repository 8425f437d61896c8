/*
 * Runs a fuse box by button press, from the first fuse to the final key action. A press must pass
 * the use limit and have a current character; then remainingFuses decides between taking fuses and
 * running OnKeyAction. Fuses come out of the operating character's main inventory, while fuseItem
 * goes into the inventory found by TargetInventoryName and PlayerID, so the two can differ.
 */
#include "game/facility/FuseboxOperatedZone.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/managers/FeedbackPlayer.hpp"
#include "game/facility/FacilityUser.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

void FuseboxOperatedZone::Reflect(TypeBuilder<FuseboxOperatedZone>& t) {
    t.Base<ButtonActivatedZone>();
    t.Field("RequiresFuse", &FuseboxOperatedZone::RequiresFuse);
    t.Field("FuseID", &FuseboxOperatedZone::FuseID);
    t.Field("remainingFuses", &FuseboxOperatedZone::remainingFuses);
    t.Field("OnFusesCollected", &FuseboxOperatedZone::OnFusesCollected);
    t.Field("CollectedFeedback", &FuseboxOperatedZone::CollectedFeedback);
    t.Field("OnKeyAction", &FuseboxOperatedZone::OnKeyAction);
    t.Field("TargetInventoryName", &FuseboxOperatedZone::TargetInventoryName);
    t.Field("PlayerID", &FuseboxOperatedZone::PlayerID);
    t.Field("fuseItem", &FuseboxOperatedZone::fuseItem);
    t.Operation("TriggerKeyAction", &FuseboxOperatedZone::TriggerKeyAction);
}

void FuseboxOperatedZone::Initialization() {
    ButtonActivatedZone::Initialization();
    // A negative scene value becomes 0, which counts as a full box: the first press then runs the
    // key action.
    remainingFuses = std::max(remainingFuses, 0);
    if (FeedbackPlayer* feedback = CollectedFeedback.Get()) feedback->Initialization(&GetObject());
}

Inventory* FuseboxOperatedZone::TargetInventory() {
    if (TargetInventoryName.empty()) return nullptr;
    // Once the cached inventory is gone the search runs again. A failed search stores null, so it
    // too is repeated on the next call.
    if (Inventory* cached = _targetInventory.Get()) return cached;
    Inventory* found = nullptr;
    for (Inventory* inventory : Inventory::All(GetRuntime()))
        if (inventory->GetObject().Name() == TargetInventoryName && inventory->PlayerID == PlayerID) found = inventory;
    _targetInventory = Ref<Inventory>(found);
    return found;
}

void FuseboxOperatedZone::TriggerKeyAction() {
    OnKeyAction.Invoke();
}

void FuseboxOperatedZone::TriggerButtonAction() {
    if (!CheckNumberOfUses()) {
        PromptError();
        return;
    }
    Character* user = _currentCharacter.Get();
    if (!user) return;
    // Tested before any inventory is looked at, so a full box asks for no fuse.
    if (remainingFuses <= 0) {
        TriggerKeyAction();
        DisableZone();
        return;
    }
    if (!RequiresFuse) return;
    Inventory* inventory = MainInventoryOf(*user);
    if (!inventory) {
        PromptError();
        return;
    }
    _keyList = inventory->InventoryContains(FuseID);
    if (_keyList.empty()) {
        PromptError();
        return;
    }
    // The base action runs only after a fuse has been found, so the refused presses above never
    // reach it.
    ButtonActivatedZone::TriggerButtonAction();
    // One fuse a slot, but no more than the box still misses, and only fuses that were really used
    // count: a fuse that cannot be used stays with the player and the box stays short.
    const int wanted = std::min(static_cast<int>(_keyList.size()), remainingFuses);
    // With fuses in 2 slots and 3 missing, wanted is 2. If one of the two uses fails, placed is 1
    // and 2 fuses remain missing.
    int placed = 0;
    for (int i = 0; i < wanted; ++i)
        if (inventory->UseItem(FuseID)) ++placed;
    remainingFuses = std::max(0, remainingFuses - placed);
    if (placed > 0 && fuseItem)
        if (Inventory* target = TargetInventory()) target->AddItem(*fuseItem, placed);
    // A press that placed nothing or left gaps ends here, so the hook and feedback below belong to
    // the press that fills the last gap.
    if (placed == 0 || remainingFuses > 0) return;
    OnFusesCollected.Invoke();
    if (FeedbackPlayer* feedback = CollectedFeedback.Get()) feedback->PlayFeedbacks(GetTransform().Position());
}

}  // namespace kep
