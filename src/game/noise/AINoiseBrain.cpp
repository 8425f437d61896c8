/*
 * Gives an enemy's hearing settings a marker object to go with them.
 */
#include "game/noise/AINoiseBrain.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {

void AINoiseBrain::Start() {
    // A marker assigned beforehand is kept; otherwise this brain gets a new object of its own, not
    // one looked up by name.
    if (!NoiseTarget) NoiseTarget = GetRuntime().CreateObject(kMarkerName).GetTransform();
}

void AINoiseBrain::Reflect(TypeBuilder<AINoiseBrain>& t) {
    t.Field("hearingRadius", &AINoiseBrain::hearingRadius);
    t.Field("threshold", &AINoiseBrain::threshold);
    t.Field("NoiseTarget", &AINoiseBrain::NoiseTarget);
}

}  // namespace kep
