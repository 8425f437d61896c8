/*
 * Checks the random generator at two levels: the raw 32-bit sequence, and the ranges and disc
 * points drawn from it. Exact comparisons cover what must be reproducible, such as seeding and the
 * mapping from bits to floats. Statistical checks use fixed seeds and wide margins, so their
 * outcome repeats from run to run.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/Random.hpp"

namespace kep {
namespace {

// The published output of the reference generator for seed 42, stream 54: if this holds, every
// platform plays the same game for the same seed.
TEST(RandomTest, MatchesTheReferenceGenerator) {
    Random random(42, 54);
    const std::uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (std::uint32_t value : expected) EXPECT_EQ(random.NextUInt(), value);
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    Random a(1234);
    Random b(99);
    b.Seed(1234);
    Random other(1235);
    int differences = 0;
    for (int i = 0; i < 200; ++i) {
        const float x = a.Range(-5.0f, 5.0f);
        EXPECT_EQ(x, b.Range(-5.0f, 5.0f));
        EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
        if (x != other.Range(-5.0f, 5.0f)) ++differences;
        // The result is dropped, but the draw keeps this generator in step with the other two, so
        // the next comparison is between equal positions in the sequences.
        other.Range(0, 1000);
    }
    // Neighbouring seeds must give unrelated sequences; up to nine chance matches in 200 are
    // tolerated.
    EXPECT_GT(differences, 190);
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    EXPECT_EQ(Random::MapToRange(0, 5.0f, 30.0f), 5.0f);
    EXPECT_EQ(Random::MapToRange(0xFFFFFFFFU, 5.0f, 30.0f), 30.0f);
    // Computing low + 1 * (high - low) in floats can miss the upper bound by a rounding step, so
    // the end value is compared exactly.
    EXPECT_EQ(Random::MapToRange(0xFFFFFFFFU, 0.1f, 0.7f), 0.7f);
    // Reversed bounds still land between them; extreme spans do not overflow.
    EXPECT_EQ(Random::MapToRange(0, 3.0f, 1.0f), 3.0f);
    EXPECT_EQ(Random::MapToRange(0xFFFFFFFFU, 3.0f, 1.0f), 1.0f);
    const float big = std::numeric_limits<float>::max();
    // The width of this span is twice the largest float, which would be infinite if computed as a
    // float.
    EXPECT_EQ(Random::MapToRange(0xFFFFFFFFU, -big, big), big);
    EXPECT_EQ(Random::MapToRange(0, -big, big), -big);
    for (std::uint32_t bits : {0U, 1U, 0x12345678U, 0xFFFFFFFEU, 0xFFFFFFFFU}) {
        // The two bounds are neighbouring floats, so any rounding beyond them would show at once.
        const float v = Random::MapToRange(bits, 0.3f, 0.30000004f);
        EXPECT_GE(v, 0.3f);
        EXPECT_LE(v, 0.30000004f);
    }

    // Range and Value draw through that mapping.
    Random random(7);
    // The copy starts from the same state, so its raw draws predict the results and also show that
    // each call uses exactly one draw.
    Random copy = random;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(random.Range(5.0f, 30.0f), Random::MapToRange(copy.NextUInt(), 5.0f, 30.0f));
        EXPECT_EQ(random.Value(), Random::MapToRange(copy.NextUInt(), 0.0f, 1.0f));
    }
}

TEST(RandomTest, IntRangeExcludesTheTopAndCoversEveryValue) {
    Random random(3);
    std::array<int, 7> counts{};
    for (int i = 0; i < 7000; ++i) {
        const int v = random.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        // Adding 3 shifts the results -3 to 3 onto the slots 0 to 6.
        ++counts[static_cast<std::size_t>(v + 3)];
    }
    // 7000 draws over 7 values average 1000 a slot, and 150 either way is allowed.
    for (int count : counts) {
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
    EXPECT_EQ(random.Range(5, 5), 5);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(random.Range(5, 2), 5);
    EXPECT_EQ(random.Range(9, 10), 9);

    // hi - lo is 2^32 - 1, too large for an int, so the width has to be worked out in unsigned or
    // wider arithmetic.
    const int lo = std::numeric_limits<int>::min();
    const int hi = std::numeric_limits<int>::max();
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 100; ++i) {
        const int v = random.Range(lo, hi);
        EXPECT_LT(v, hi);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(RandomTest, InsideUnitCircleStaysInTheDiscAndFillsIt) {
    Random random(11);
    std::array<int, 4> quadrants{};
    int inner = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = random.InsideUnitCircle();
        ASSERT_LE(SqrLength(p), 1.0f);
        // x sets bit 0 and y sets bit 1 of the slot, so (-0.2, 0.4) counts in slot 2. Each slot
        // should get about 1000 of the 4000 points, give or take 200.
        ++quadrants[(p.x >= 0 ? 1U : 0U) + (p.y >= 0 ? 2U : 0U)];
        if (SqrLength(p) <= 0.25f) ++inner;
    }
    for (int count : quadrants) EXPECT_NEAR(count, n / 4, n / 20);
    // Uniform over the area: a quarter of the points fall within radius 0.5.
    EXPECT_NEAR(inner, n / 4, n / 20);
}

}  // namespace
}  // namespace kep
