/*
 * Implements the vector, rounding and angle helpers as functions without shared state. Rotate and
 * DirectionFromAngle share one sine and cosine routine that is exact at quarter turns, and the
 * shortest-turn calculation is built on Repeat. Angle work is done in double and narrowed to float
 * at the end, while degenerate input such as zero-length vectors is answered before any division.
 */
#include "engine/MathUtil.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kep {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Sine and cosine of an angle in degrees. Reducing to the nearest quarter turn first keeps multiples
// of 90 exact (cos 90 is 0, not -4e-8), which grid and facing code compares against.
void SinCosDeg(float degrees, float& s, float& c) {
    if (!std::isfinite(degrees)) {
        s = c = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    double d = std::fmod(static_cast<double>(degrees), 360.0);
    if (d < 0.0) d += 360.0;
    // For 350 degrees the nearest quarter is 4, leaving -10 degrees to evaluate; 4 & 3 is 0, so
    // the result is sin(-10) and cos(-10) unchanged.
    const double quarter = std::round(d / 90.0);
    const double rad = (d - quarter * 90.0) * kDegToRad;
    const auto sr = static_cast<float>(std::sin(rad));
    const auto cr = static_cast<float>(std::cos(rad));
    switch (static_cast<int>(quarter) & 3) {
        case 0:
            s = sr, c = cr;
            break;
        case 1:
            // Subtracting from zero instead of negating gives +0 rather than -0 when the value is
            // zero, which matters to callers that compare bits.
            s = cr, c = 0.0f - sr;
            break;
        case 2:
            s = 0.0f - sr, c = 0.0f - cr;
            break;
        default:
            s = 0.0f - cr, c = sr;
            break;
    }
}

}  // namespace

Vec2 NormalizeOrZero(Vec2 v) {
    const float length = Length(v);
    return length > kNormalizeEpsilon ? v / length : Vec2{};
}

Vec3 NormalizeOrZero(Vec3 v) {
    const float length = Length(v);
    return length > kNormalizeEpsilon ? v / length : Vec3{};
}

float PlanarDistance(Vec3 a, Vec3 b) {
    return Distance(a.xy(), b.xy());
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    // A negative maxDelta steps away from the target.
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistanceDelta) {
    const Vec2 delta = target - current;
    const float distance = Length(delta);
    // Equal points return here first, which keeps the division below from dividing by zero. A
    // negative step skips the arrival test and moves away from the target.
    if (distance == 0.0f || (maxDistanceDelta >= 0.0f && distance <= maxDistanceDelta)) return target;
    return current + delta / distance * maxDistanceDelta;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
    const Vec3 delta = target - current;
    const float distance = Length(delta);
    if (distance == 0.0f || (maxDistanceDelta >= 0.0f && distance <= maxDistanceDelta)) return target;
    return current + delta / distance * maxDistanceDelta;
}

bool Approximately(float a, float b) {
    // The small floor keeps the tolerance above zero, without which the strict comparison would
    // call 0 and 0 different.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

bool Approximately(Vec2 a, Vec2 b) {
    return Approximately(a.x, b.x) && Approximately(a.y, b.y);
}

bool Approximately(Vec3 a, Vec3 b) {
    return Approximately(a.x, b.x) && Approximately(a.y, b.y) && Approximately(a.z, b.z);
}

float RoundHalfToEven(float value) {
    if (!std::isfinite(value)) return value;
    const float floor = std::floor(value);
    // Exact: value and its floor are within 1 of each other (and beyond 2^23 every float is whole).
    const float fraction = value - floor;
    if (fraction < 0.5f) return floor;
    if (fraction > 0.5f) return floor + 1.0f;
    // A tie: -2.5 has floor -3, which is odd, so the answer is -2; 2.5 has floor 2, which is even
    // and stays.
    return std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
}

int RoundToInt(float value) {
    if (std::isnan(value)) return 0;
    const float rounded = RoundHalfToEven(value);
    // 2^31 is exactly representable; anything at or beyond it would overflow the conversion.
    if (rounded >= 2147483648.0f) return std::numeric_limits<int>::max();
    // -2^31 itself fits in an int, hence the strict comparison here.
    if (rounded < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

float Repeat(float value, float length) {
    // Repeat(-90, 360) has a quotient of -0.25 with floor -1, giving -90 + 360 = 270. The clamp
    // catches rounding that lands just outside the range.
    return Clamp(value - std::floor(value / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it is 340, which becomes
    // -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float AngleDeg(Vec2 from, Vec2 to) {
    // The product of two squared lengths could overflow or underflow in float, so it is formed in
    // double.
    const double denominator =
        std::sqrt(static_cast<double>(SqrLength(from)) * static_cast<double>(SqrLength(to)));
    if (denominator < 1e-15) return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    const double cosine = std::clamp(static_cast<double>(Dot(from, to)) / denominator, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine) * kRadToDeg);
}

float SignedAngleDeg(Vec2 from, Vec2 to) {
    const float angle = AngleDeg(from, to);
    return Cross(from, to) < 0.0f ? -angle : angle;
}

Vec2 Rotate(Vec2 v, float degrees) {
    float s = 0.0f;
    float c = 0.0f;
    SinCosDeg(degrees, s, c);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec2 DirectionFromAngle(float degrees) {
    float s = 0.0f;
    float c = 0.0f;
    SinCosDeg(degrees, s, c);
    return {c, s};
}

float AngleFromDirection(Vec2 direction) {
    if (direction.x == 0.0f && direction.y == 0.0f) return 0.0f;
    const auto angle = static_cast<float>(
        std::atan2(static_cast<double>(direction.y), static_cast<double>(direction.x)) * kRadToDeg);
    // atan2 gives -180 for a negative x with y equal to -0; folding it to 180 keeps one value for
    // that direction.
    return angle <= -180.0f ? 180.0f : angle;
}

}  // namespace kep
