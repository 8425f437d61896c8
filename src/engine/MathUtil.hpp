#pragma once
// Scalar and vector helpers. Angles are in degrees, counter-clockwise positive, measured from +x.
#include <bit>
#include <cstdint>

#include "engine/Vec.hpp"

namespace kep {

// Below this length a direction is treated as no direction at all.
inline constexpr float kNormalizeEpsilon = 0.00001f;

// v / |v| when |v| > kNormalizeEpsilon, else the zero vector.
[[nodiscard]] Vec2 NormalizeOrZero(Vec2 v);
[[nodiscard]] Vec3 NormalizeOrZero(Vec3 v);

// Distance on the playing plane (x and y); z is ignored.
[[nodiscard]] float PlanarDistance(Vec3 a, Vec3 b);

[[nodiscard]] constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
[[nodiscard]] constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}
[[nodiscard]] constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

// t is clamped to 0..1.
[[nodiscard]] constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
[[nodiscard]] constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * Clamp01(t);
}
[[nodiscard]] constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}
[[nodiscard]] constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

// Where value lies between a and b, clamped to 0..1; 0 when a == b.
[[nodiscard]] constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Steps current towards target by at most maxDelta, never overshooting.
[[nodiscard]] float MoveTowards(float current, float target, float maxDelta);
[[nodiscard]] Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistanceDelta);
[[nodiscard]] Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);

// Equal within a relative tolerance of 1e-6 (with a tiny absolute floor near zero).
[[nodiscard]] bool Approximately(float a, float b);
[[nodiscard]] bool Approximately(Vec2 a, Vec2 b);
[[nodiscard]] bool Approximately(Vec3 a, Vec3 b);

// Nearest whole number, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2). Independent of
// the floating-point rounding mode. NaN and infinities come back unchanged.
[[nodiscard]] float RoundHalfToEven(float value);
// RoundHalfToEven as an int, saturating at the int range; NaN gives 0.
[[nodiscard]] int RoundToInt(float value);

// value wrapped into [0, length).
[[nodiscard]] float Repeat(float value, float length);
// Shortest signed difference target - current, in (-180, 180].
[[nodiscard]] float DeltaAngle(float current, float target);

// Unsigned angle between two directions, 0..180; 0 when either is (nearly) zero.
[[nodiscard]] float AngleDeg(Vec2 from, Vec2 to);
// AngleDeg, positive when `to` lies counter-clockwise of `from`; exactly opposite directions give +180.
[[nodiscard]] float SignedAngleDeg(Vec2 from, Vec2 to);

// v turned counter-clockwise by degrees. Multiples of 90 are exact.
[[nodiscard]] Vec2 Rotate(Vec2 v, float degrees);
// Unit vector at the given angle from +x (0 -> right, 90 -> up). Multiples of 90 are exact.
[[nodiscard]] Vec2 DirectionFromAngle(float degrees);
// Angle of a direction from +x in (-180, 180]; 0 for the zero vector.
[[nodiscard]] float AngleFromDirection(Vec2 direction);

// The last answer of DirectionFromAngle or AngleFromDirection, kept for a caller that asks again
// with the same input most frames (a character that keeps facing one way). Inputs are compared bit
// for bit, so the answer is always the function's own.
class DirectionOfAngle {
  public:
    [[nodiscard]] Vec2 operator()(float degrees) {
        if (!_valid || std::bit_cast<std::uint32_t>(degrees) != _degrees) {
            _degrees = std::bit_cast<std::uint32_t>(degrees);
            _direction = DirectionFromAngle(degrees);
            _valid = true;
        }
        return _direction;
    }

  private:
    Vec2 _direction{};
    std::uint32_t _degrees = 0;
    bool _valid = false;
};

class AngleOfDirection {
  public:
    [[nodiscard]] float operator()(Vec2 direction) {
        const std::uint64_t key = std::uint64_t{std::bit_cast<std::uint32_t>(direction.x)} << 32 |
                                  std::bit_cast<std::uint32_t>(direction.y);
        if (!_valid || key != _direction) {
            _direction = key;
            _angle = AngleFromDirection(direction);
            _valid = true;
        }
        return _angle;
    }

  private:
    std::uint64_t _direction = 0;
    float _angle = 0.0f;
    bool _valid = false;
};

}  // namespace kep
