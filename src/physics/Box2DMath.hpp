#pragma once
// Conversions between our maths types and Box2D's, for the physics sources only.
#include <box2d/b2_math.h>

#include <cmath>
#include <numbers>

#include "engine/Vec.hpp"

namespace kep::detail {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

[[nodiscard]] inline b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
[[nodiscard]] inline Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

[[nodiscard]] inline Vec2 RotateDegrees(Vec2 v, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace kep::detail
