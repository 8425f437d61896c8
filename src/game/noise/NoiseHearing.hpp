#pragma once
// The hearing test both noise decisions apply.
#include "engine/Log.hpp"
#include "engine/MathUtil.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "game/noise/AINoiseBrain.hpp"

namespace kep::detail {

// Within the hearing radius of `listener` (planar) and at least as loud as the threshold.
[[nodiscard]] inline bool Hears(const AINoiseBrain& brain, const Transform& listener, Vec3 noise,
                                float loudness) {
    if (PlanarDistance(listener.Position(), noise) > brain.hearingRadius) return false;
    return loudness >= brain.threshold;
}

inline void ReportMissingNoiseBrain(const char* decision, const SceneObject& object) {
    Log::Error(std::string(decision) + " on " + object.Name() +
               ": no AINoiseBrain on its object, noises are ignored");
}

}  // namespace kep::detail
