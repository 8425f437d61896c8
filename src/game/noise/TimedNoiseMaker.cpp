#include "game/noise/TimedNoiseMaker.hpp"

#include <string>

#include "engine/Instantiate.hpp"
#include "engine/Log.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"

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

void TimedNoiseMaker::Reflect(TypeBuilder<TimedNoiseMaker>& t) {
    t.Field("itemPrefab", &TimedNoiseMaker::itemPrefab);
}

}  // namespace kep
