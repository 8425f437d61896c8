#pragma once
// A fuse box that takes fuses over several visits. Each press (while fuses are missing) uses one
// FuseID from the main inventory for each slot holding fuses, but never more than are missing,
// lowers remainingFuses by the fuses actually used and puts that many fuseItem into
// TargetInventory. The press that brings remainingFuses to 0 runs OnFusesCollected and
// CollectedFeedback; a press after that runs OnKeyAction and switches the zone off.
#include <memory>
#include <string>
#include <vector>

#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Inventory;
class InventoryItem;

class FuseboxOperatedZone : public ButtonActivatedZone {
  public:
    static void Reflect(TypeBuilder<FuseboxOperatedZone>& t);

    bool RequiresFuse = true;
    std::string FuseID;
    int remainingFuses = 3;  // never below 0
    Hook OnFusesCollected;
    Ref<FeedbackPlayer> CollectedFeedback;
    Hook OnKeyAction;
    std::string TargetInventoryName = "MainInventory";
    std::string PlayerID = "Player1";
    std::shared_ptr<const InventoryItem> fuseItem;

    // The inventory named TargetInventoryName of PlayerID (the last such in the scene), cached;
    // null when the name is empty or none is found.
    [[nodiscard]] Inventory* TargetInventory();
    void TriggerKeyAction();
    void TriggerButtonAction() override;
    // Slots that held fuses at the last press.
    [[nodiscard]] const std::vector<int>& KeyList() const { return _keyList; }

  protected:
    void Initialization() override;

  private:
    std::vector<int> _keyList;
    Ref<Inventory> _targetInventory;
};

}  // namespace kep
