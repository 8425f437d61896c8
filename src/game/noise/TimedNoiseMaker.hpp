#pragma once
// A noise-maker item: using it drops a copy of itemPrefab (a designer-made noise-making object,
// typically a NoiseEmitter started with a Duration noise) at the player's position. The item's
// own code emits no noise.
#include "engine/PrefabRef.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Runtime;
class SceneObject;
class Transform;

class TimedNoiseMaker : public InventoryItem {
  public:
    PrefabRef itemPrefab;

    // The item use, then a noise maker where the player of the item's target inventory stands.
    // True, as the use always acts.
    bool Use(const std::string& playerID) override;

    // A copy of itemPrefab at the target's position, with no rotation; null (logged) when the
    // prefab is missing or cannot be built.
    SceneObject* PlaceNoiseMaker(Runtime& runtime, const Transform& target) const;

    static void Reflect(TypeBuilder<TimedNoiseMaker>& t);
};

}  // namespace kep
