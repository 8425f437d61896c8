#pragma once
// What the two drop keepers share: which pick-ups count as dropped at run time, and creating a
// recorded drop again.
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Object.hpp"
#include "engine/Transform.hpp"
#include "game/persistence/PersistentDropData.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/ItemPicker.hpp"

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
// Creates every planned drop, adding each object made to `spawned`; how many were made.
int SpawnDrops(Runtime& runtime, const std::vector<PlannedDrop>& plan, bool inChildren,
               std::vector<Ref<SceneObject>>& spawned);
// Destroys the objects of `spawned` that still exist, and empties it.
void RemoveDrops(Runtime& runtime, std::vector<Ref<SceneObject>>& spawned);

// Replaces `data` with the dropped pick-ups of the loaded scenes (see DroppedPickups).
template <class Data>
void CollectDrops(Runtime& runtime, bool withParent, Data& data) {
    data.Clear();
    for (ItemPicker* picker : DroppedPickups(runtime, withParent))
        data.Append(picker->GetTransform().Position(), picker->Item->ItemID, picker->RemainingQuantity());
}

// A record whose lists differ in length cannot say which entries belong together: refused whole,
// with one warning naming the keeper and the file.
template <class Data>
bool AcceptDropRecord(const Data& data, const std::string& keeper, const std::string& file) {
    if (data.ListsAgree()) return true;
    Log::Warning(keeper + ": the drops of " + file + " are refused: its lists differ in length, so no entry can be trusted");
    return false;
}

}  // namespace kep
