/*
 * Checks the float math helpers at the points where simple formulas go wrong: tiny vectors,
 * halves, values too large for an int, angles that wrap, and signed zeros. Most tests walk a table
 * of inputs and expected results, and several compare the Vec2 and Vec3 forms or check one
 * function against another. Some helpers are tested with static_assert and so must stay constexpr.
 */
#include <bit>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/MathUtil.hpp"

namespace kep {
namespace {

TEST(MathUtilTest, NormalizeOrZeroTreatsTinyVectorsAsNoDirection) {
    struct Case {
        Vec3 v;
        bool zero;
    };
    // The length decides, not the single parts: (6e-6, 7e-6) has length 9.2e-6 and counts as zero,
    // while (8e-6, 7e-6) has 1.06e-5 and keeps its direction.
    const Case cases[] = {
        {{0, 0, 0}, true},
        {{0.00001f, 0, 0}, true},  // exactly at the threshold counts as zero
        {{0, 0, -0.000009f}, true},
        {{0.000006f, 0.000007f, 0}, true},
        {{0.000008f, 0.000007f, 0}, false},  // every part below the threshold, the length above it
        {{0.00002f, 0, 0}, false},
        {{3, 4, 0}, false},
        {{0, -2, 0}, false},
        {{1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        const Vec3 n = NormalizeOrZero(c.v);
        if (c.zero) {
            EXPECT_EQ(n, Vec3::Zero()) << c.v.x << "," << c.v.y << "," << c.v.z;
        } else {
            EXPECT_NEAR(Length(n), 1.0f, 1e-6f);
            // The product equals the vector's length only if the unit vector points the same way.
            // The tolerance grows with the length.
            EXPECT_NEAR(Dot(n, c.v), Length(c.v), 1e-5f * Length(c.v));
        }
        // The Vec2 form is compared only where z is 0, since otherwise dropping z would change the
        // length.
        if (c.v.z == 0.0f) {
            EXPECT_EQ(NormalizeOrZero(c.v.xy()) == Vec2::Zero(), c.zero);
        }
    }
    EXPECT_EQ(NormalizeOrZero(Vec2{0, -5}), Vec2::Down());
}

TEST(MathUtilTest, PlanarDistanceIgnoresDepth) {
    EXPECT_EQ(PlanarDistance({0, 0, 0}, {3, 4, 100}), 5.0f);
    EXPECT_EQ(PlanarDistance({1, 1, -7}, {1, 1, 7}), 0.0f);
}

TEST(MathUtilTest, RoundHalfToEvenTable) {
    struct Case {
        float value;
        float rounded;
    };
    // Ties go to the even neighbour: 1.5 and 2.5 both give 2. 0.49999997 catches the shortcut of
    // adding 0.5 and taking the floor, because that float sum rounds up to 1. From 8388608 upwards
    // floats have no fraction, so such values must come back unchanged.
    const Case cases[] = {
        {0.0f, 0.0f},
        {0.5f, 0.0f},
        {1.5f, 2.0f},
        {2.5f, 2.0f},
        {3.5f, 4.0f},
        {-0.5f, -0.0f},
        {-1.5f, -2.0f},
        {-2.5f, -2.0f},
        {0.49999997f, 0.0f},
        {0.50000006f, 1.0f},
        {2.4f, 2.0f},
        {2.6f, 3.0f},
        {-2.6f, -3.0f},
        {-0.2f, -0.0f},
        {1.0f, 1.0f},
        {8388607.5f, 8388608.0f},  // largest float with a half
        {8388609.0f, 8388609.0f},
        {16777216.0f, 16777216.0f},
    };
    for (const Case& c : cases) {
        // -0.0f and 0.0f compare equal here, so the sign of a zero result is not checked.
        EXPECT_EQ(RoundHalfToEven(c.value), c.rounded) << c.value;
        EXPECT_EQ(RoundToInt(c.value), static_cast<int>(c.rounded)) << c.value;
    }
    // What the noise code relies on: v * 4 for v = 1/8, 3/8, 1/2 gives 0.5, 1.5, 2.
    EXPECT_EQ(RoundToInt(0.125f * 4.0f), 0);
    EXPECT_EQ(RoundToInt(0.375f * 4.0f), 2);
    EXPECT_EQ(RoundToInt(0.5f * 4.0f), 2);
}

TEST(MathUtilTest, RoundingOddValuesIsSafe) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(RoundHalfToEven(inf), inf);
    EXPECT_TRUE(std::isnan(RoundHalfToEven(nan)));
    // Casting NaN or an out-of-range float to int is undefined in C++, so the function has to
    // handle these itself: NaN gives 0 and the rest stop at the nearest int limit.
    EXPECT_EQ(RoundToInt(nan), 0);
    EXPECT_EQ(RoundToInt(inf), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToInt(-inf), std::numeric_limits<int>::min());
    EXPECT_EQ(RoundToInt(3e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToInt(-2147483648.0f), std::numeric_limits<int>::min());
    EXPECT_EQ(RoundToInt(2147483520.0f), 2147483520);  // largest float below 2^31
}

TEST(MathUtilTest, ClampLerpAndMoveTowards) {
    static_assert(Clamp(5.0f, 0.0f, 2.0f) == 2.0f && Clamp(-1, 0, 3) == 0 && Clamp01(0.25f) == 0.25f);
    // Lerp clamps its factor, so 2 gives the end value 4 and -1 gives the start value 2.
    // LerpUnclamped goes on past the end: 2 + 2 * 2 = 6.
    static_assert(Lerp(2.0f, 4.0f, 0.5f) == 3.0f && Lerp(2.0f, 4.0f, 2.0f) == 4.0f &&
                  Lerp(2.0f, 4.0f, -1) == 2);
    static_assert(LerpUnclamped(2.0f, 4.0f, 2.0f) == 6.0f);
    static_assert(InverseLerp(2.0f, 8.0f, 5.0f) == 0.5f && InverseLerp(2.0f, 8.0f, 10.0f) == 1.0f);
    // A falling range works as well: (6.5 - 8) / (2 - 8) = 0.25. An empty range gives 0 and must
    // not divide by zero.
    static_assert(InverseLerp(8.0f, 2.0f, 6.5f) == 0.25f && InverseLerp(3.0f, 3.0f, 3.0f) == 0.0f);
    static_assert(Lerp(Vec2{0, 0}, Vec2{2, 4}, 0.5f) == Vec2{1, 2});

    EXPECT_EQ(MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_EQ(MoveTowards(0.0f, -1.0f, 0.25f), -0.25f);
    EXPECT_EQ(MoveTowards(0.9f, 1.0f, 0.25f), 1.0f);  // no overshoot
    // The distance is 5, so a step of 1 covers a fifth of the way. A step of 6 is longer than the
    // distance and lands exactly on the target.
    EXPECT_EQ(MoveTowards(Vec2{0, 0}, Vec2{3, 4}, 1.0f), (Vec2{0.6f, 0.8f}));
    EXPECT_EQ(MoveTowards(Vec2{0, 0}, Vec2{3, 4}, 6.0f), (Vec2{3, 4}));
    // Start and target are the same, so there is no direction to divide out and the point must
    // come back unchanged.
    EXPECT_EQ(MoveTowards(Vec3{1, 1, 1}, Vec3{1, 1, 1}, 1.0f), (Vec3{1, 1, 1}));
    EXPECT_EQ(MoveTowards(Vec3{0, 0, 0}, Vec3{0, 0, 10}, 2.0f), (Vec3{0, 0, 2}));
}

TEST(MathUtilTest, ApproximatelyIsRelative) {
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.00001f));
    // A gap of 0.5 passes because it is tiny beside a million, while 0.00001 beside 1 is too much.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(0.0f, 1e-30f));
    EXPECT_TRUE(Approximately(0.0f, -0.0f));
    EXPECT_TRUE(Approximately(Vec2{0.1f + 0.2f, 1}, Vec2{0.3f, 1}));
}

TEST(MathUtilTest, AnglesBetweenDirections) {
    struct Case {
        Vec2 from, to;
        float signedDeg;
    };
    // Counter-clockwise is positive. Opposite directions give +180, and a vector without a
    // direction gives 0.
    const Case cases[] = {
        {{1, 0}, {0, 1}, 90},        {{1, 0}, {0, -1}, -90}, {{0, 1}, {1, 0}, -90}, {{1, 0}, {-1, 0}, 180},
        {{1, 0}, {1, 1}, 45},        {{2, 0}, {5, 0}, 0},    {{1, 1}, {-1, 1}, 90}, {{0, 0}, {1, 0}, 0},
        {{1e-9f, 0}, {0, 1e-9f}, 0},  // too small to have a direction
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SignedAngleDeg(c.from, c.to), c.signedDeg, 1e-4f) << c.from.x << "," << c.from.y;
        EXPECT_NEAR(AngleDeg(c.from, c.to), std::fabs(c.signedDeg), 1e-4f);
    }
}

TEST(MathUtilTest, DeltaAngleTakesTheShortWay) {
    struct Case {
        float current, target, delta;
    };
    // Results lie above -180 and go up to 180 inclusive, so a half turn is +180 both ways. From 0
    // to -190 the short way is 170.
    const Case cases[] = {{0, 90, 90},   {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
                          {180, 0, 180}, {0, 720, 0},   {-45, 45, 90}, {0, -190, 170}, {1080, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
    }
    EXPECT_NEAR(Repeat(-1.0f, 360.0f), 359.0f, 1e-4f);
    EXPECT_EQ(Repeat(720.0f, 360.0f), 0.0f);
}

TEST(MathUtilTest, DirectionsAndRotationsAreExactOnQuarterTurns) {
    // Quarter turns must be exact: a cosine taken of 90 degrees in float radians leaves a small
    // remainder instead of 0.
    EXPECT_EQ(DirectionFromAngle(0), Vec2::Right());
    EXPECT_EQ(DirectionFromAngle(90), Vec2::Up());
    EXPECT_EQ(DirectionFromAngle(180), Vec2::Left());
    EXPECT_EQ(DirectionFromAngle(-90), Vec2::Down());
    EXPECT_EQ(DirectionFromAngle(450), Vec2::Up());
    EXPECT_EQ(Rotate(Vec2{2, 1}, 90), (Vec2{-1, 2}));
    EXPECT_EQ(Rotate(Vec2{2, 1}, -270), (Vec2{-1, 2}));
    EXPECT_EQ(Rotate(Vec2{2, 1}, 180), (Vec2{-2, -1}));

    // 7.5 and its multiples here are exact in binary, so the loop meets every quarter turn without
    // drift and includes 720.
    for (float deg = -720.0f; deg <= 720.0f; deg += 7.5f) {
        const Vec2 d = DirectionFromAngle(deg);
        EXPECT_NEAR(d.x, std::cos(deg * 3.14159265358979 / 180.0), 1e-6) << deg;
        EXPECT_NEAR(d.y, std::sin(deg * 3.14159265358979 / 180.0), 1e-6) << deg;
        // The recovered angle covers one turn while deg covers four, so they are compared through
        // DeltaAngle.
        EXPECT_NEAR(DeltaAngle(AngleFromDirection(d), deg), 0.0f, 1e-4f) << deg;
        const Vec2 r = Rotate(Vec2{3, 0}, deg);
        EXPECT_NEAR(r.x, 3 * d.x, 1e-5f);
        EXPECT_NEAR(r.y, 3 * d.y, 1e-5f);
    }
    EXPECT_EQ(AngleFromDirection(Vec2{-1, 0}), 180.0f);
    // A plain atan2 gives -180 degrees for a y of negative zero; the helper has to give 180 for
    // both zeros.
    EXPECT_EQ(AngleFromDirection(Vec2{-1, -0.0f}), 180.0f);
    EXPECT_EQ(AngleFromDirection(Vec2{0, 0}), 0.0f);
    EXPECT_TRUE(std::isnan(DirectionFromAngle(std::numeric_limits<float>::infinity()).x));
}

TEST(MathUtilTest, RememberedAnglesAndDirectionsAreTheFunctionsOwnBitForBit) {
    // Comparing bits tells 0.0 from -0.0 and lets equal NaNs match, neither of which == can do.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    DirectionOfAngle direction;
    // One object serves the whole loop, so a remembered result can be carried into the next call.
    // The switches between 0.0 and -0.0 would expose a memory that compares with ==, and the last
    // 30 shows that it recovers after NaN.
    for (const float degrees : {30.0f, 30.0f, 0.0f, -0.0f, -0.0f, 0.0f, 180.0f, -180.0f, nan, nan, 30.0f}) {
        const Vec2 got = direction(degrees);
        const Vec2 want = DirectionFromAngle(degrees);
        EXPECT_EQ(bits(got.x), bits(want.x)) << degrees;
        EXPECT_EQ(bits(got.y), bits(want.y)) << degrees;
    }
    AngleOfDirection angle;
    for (const Vec2 d : {Vec2{1, 1}, Vec2{1, 1}, Vec2{-1, 0.0f}, Vec2{-1, -0.0f}, Vec2{-1, 0.0f},
                         Vec2{0, 0}, Vec2{nan, 1}, Vec2{nan, 1}, Vec2{1, 1}})
        EXPECT_EQ(bits(angle(d)), bits(AngleFromDirection(d))) << d.x << "," << d.y;
}

}  // namespace
}  // namespace kep
