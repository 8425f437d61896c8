#pragma once
// What the two drop keepers share: which pick-ups count as dropped at run time, and creating a
// recorded drop again.
#include <vector>

#include "game/persistence/PersistentDropData.hpp"

namespace kep {

class ItemPicker;
class Runtime;
class SceneObject;

// The object was made at run time from a template (its name ends with "(Clone)").
[[nodiscard]] bool IsRunTimeCopy(const SceneObject& object);

// Live pick-ups of the loaded scenes that hold units and whose own object, or (withParent) its
// parent, is a run-time copy; in search order.
[[nodiscard]] std::vector<ItemPicker*> DroppedPickups(Runtime& runtime, bool withParent);

// Creates the item's pick-up template at the drop's place holding the drop's quantity; the pick-up
// is looked for in the new object and (inChildren) below it. Null when the item is unknown, has no
// template or its template holds no pick-up (such a copy is destroyed again).
SceneObject* SpawnDrop(Runtime& runtime, const PlannedDrop& drop, bool inChildren);

}  // namespace kep
