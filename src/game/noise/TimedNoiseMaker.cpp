#include "game/noise/TimedNoiseMaker.hpp"

#include <string>

#include "engine/Instantiate.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "inventory/Inventory.hpp"

namespace kep {

SceneObject* TimedNoiseMaker::PlaceNoiseMaker(Runtime& runtime, const Transform& target) const {
    if (itemPrefab.Empty()) {
        const std::string name = AssetName();
        Log::Error("TimedNoiseMaker" + (name.empty() ? std::string() : " " + name) +
                   ": no itemPrefab to place");
        return nullptr;
    }
    return InstantiatePrefab(runtime, itemPrefab.name, target.Position(), 0.0f);
}

bool TimedNoiseMaker::Use(const std::string& playerID) {
    InventoryItem::Use(playerID);
    // Where the player is: the target inventory's target transform. Without one there is nowhere
    // to place it, but the use itself stands.
    if (Inventory* inventory = TargetInventory(playerID))
        if (Transform* target = inventory->FindTargetTransform())
            PlaceNoiseMaker(inventory->GetRuntime(), *target);
    return true;
}

void TimedNoiseMaker::Reflect(TypeBuilder<TimedNoiseMaker>& t) {
    t.Base<InventoryItem>();
    t.Field("itemPrefab", &TimedNoiseMaker::itemPrefab);
}

}  // namespace kep
