#pragma once
// The pick-up notices of the heads-up display: one notice per item id, made from
// PickupDisplayPrefab under this object, shown PickupDisplayDuration seconds (game time) after its
// first pick-up and faded in and out over PickupFadeDuration (unscaled) when it has a canvas
// group. Further picks of the same item add to the shown number without restarting the timer.
// Notices stack downwards in the order they appeared (upwards with a negative Spacing); with
// MaxShown above 0 only that many of the newest are shown, the older ones wait hidden for their
// time to run out (a HUD band holds one or two). Disabling the displayer removes them all.
#include <map>
#include <string>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/PrefabRef.hpp"
#include "engine/Routine.hpp"
#include "inventory/InventoryEvent.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class PickupDisplayItem;

class PickupDisplayer : public Behaviour, public InventoryEventListener {
  public:
    PrefabRef PickupDisplayPrefab;
    float PickupDisplayDuration = 5.0f;
    float PickupFadeDuration = 0.2f;
    // Vertical distance between stacked notices (canvas units).
    float Spacing = 56.0f;
    // How many notices show at once, the newest first; 0 shows every one.
    int MaxShown = 0;

    // Notices shown now, by item id.
    [[nodiscard]] const std::map<std::string, Ref<PickupDisplayItem>>& Displays() const { return _displays; }

    void OnEnable() override;
    void OnDisable() override;
    void OnInventoryEvent(const InventoryEvent& event) override;

    static void Reflect(TypeBuilder<PickupDisplayer>& t);

  private:
    Routine Life(std::string itemID, Ref<PickupDisplayItem> notice);
    void Layout();
    std::map<std::string, Ref<PickupDisplayItem>> _displays;
    std::map<std::string, long> _order;
    long _next = 0;
    bool _listening = false;
};

}  // namespace kep
