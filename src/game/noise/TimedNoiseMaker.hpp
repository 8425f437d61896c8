#pragma once
// A noise-maker item: using it drops a copy of itemPrefab (a designer-made noise-making object,
// typically a NoiseEmitter started with a Duration noise) at the player's position. The item's
// own code emits no noise.
//
// For now a plain record: the item settings, the item use and the target inventory come with the
// inventory layer, which will make this an item record and add Use(playerID). PlaceNoiseMaker is
// the placing half of that use.
#include "engine/Asset.hpp"
#include "engine/PrefabRef.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Runtime;
class SceneObject;
class Transform;

class TimedNoiseMaker : public Asset {
  public:
    PrefabRef itemPrefab;

    // A copy of itemPrefab at the target's position, with no rotation; null (logged) when the
    // prefab is missing or cannot be built.
    SceneObject* PlaceNoiseMaker(Runtime& runtime, const Transform& target) const;

    static void Reflect(TypeBuilder<TimedNoiseMaker>& t);
};

}  // namespace kep
