#pragma once
// The player an item's target inventory belongs to, for items that act on the player who uses them.
#include <string>

namespace kep {

class InventoryItem;
class SceneObject;

// The object of the target inventory's target transform (the player character it is bound to);
// null when there is no such inventory or it is bound to nobody.
[[nodiscard]] SceneObject* InventoryOwner(const InventoryItem& item, const std::string& playerID);

}  // namespace kep
