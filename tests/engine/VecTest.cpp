/*
 * Checks the vector and colour value types. Much of it sits in static_assert, so a wrong result
 * there stops the build, while lengths, in-place operators and the hex table run as ordinary
 * expectations. The comparisons are exact, which works because the numbers are small whole values
 * or come from the same division on both sides.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "engine/Vec.hpp"

namespace kep {
namespace {

TEST(VecTest, ArithmeticIsComponentWise) {
    static_assert(Vec2{1, 2} + Vec2{3, 4} == Vec2{4, 6});
    static_assert(Vec2{1, 2} - Vec2{3, 5} == Vec2{-2, -3});
    static_assert(2.0f * Vec2{1, -2} == Vec2{1, -2} * 2.0f);
    static_assert(Vec2{2, 4} / 2.0f == Vec2{1, 2});
    static_assert(-Vec2{1, -2} == Vec2{-1, 2});
    static_assert(Vec2{1, 2} != Vec2{1, 3});
    static_assert(Vec3{1, 2, 3} + Vec3{1, 1, 1} == Vec3{2, 3, 4});
    static_assert(-Vec3{1, 2, 3} == Vec3{-1, -2, -3});
    static_assert(Vec3{2, 4, 6} / 2.0f == Vec3{1, 2, 3});

    // The steps cancel out: (1, 2, 3) becomes (2, 3, 4), then (4, 6, 8), then zero.
    Vec3 v{1, 2, 3};
    v += Vec3{1, 1, 1};
    v *= 2.0f;
    v -= Vec3{4, 6, 8};
    EXPECT_EQ(v, Vec3::Zero());
}

TEST(VecTest, ProductsAndLengths) {
    static_assert(Dot(Vec2{1, 2}, Vec2{3, 4}) == 11.0f);
    // The sign depends on operand order: x cross y is +1, and swapping them would give -1.
    static_assert(Cross(Vec2{1, 0}, Vec2{0, 1}) == 1.0f);
    static_assert(Cross(Vec3{1, 0, 0}, Vec3{0, 1, 0}) == Vec3{0, 0, 1});
    static_assert(Cross(Vec3{0, 1, 0}, Vec3{0, 0, 1}) == Vec3{1, 0, 0});
    static_assert(SqrLength(Vec3{1, 2, 2}) == 9.0f);
    EXPECT_EQ(Length(Vec2{3, 4}), 5.0f);
    EXPECT_EQ(Length(Vec3{1, 2, 2}), 3.0f);
    EXPECT_EQ(Distance(Vec2{1, 1}, Vec2{4, 5}), 5.0f);
    EXPECT_EQ(Distance(Vec3{0, 0, 1}, Vec3{0, 0, -1}), 2.0f);
}

TEST(VecTest, WideningKeepsThePlaneAndNarrowingDropsDepth) {
    // Copy-initialisation from a Vec2 compiles only while the conversion is implicit.
    constexpr Vec3 widened = Vec2{1, 2};
    static_assert(widened == Vec3{1, 2, 0});
    static_assert(Vec3(Vec2{1, 2}, 5) == Vec3{1, 2, 5});
    static_assert(Vec3{1, 2, 3}.xy() == Vec2{1, 2});
    // Mixed arithmetic happens in 3D with z = 0 for the 2D operand.
    static_assert(Vec3{1, 1, 7} + Vec2{1, 2} == Vec3{2, 3, 7});
}

TEST(ColorTest, FromHexParsesBothFormsAndRejectsEverythingElse) {
    struct Case {
        std::string_view text;
        std::optional<Color> expected;
    };
    // Valid text is a # followed by exactly 6 or 8 hex digits in either case. The rejected rows
    // include 5, 7 and 9 digits and a space in place of a digit.
    const Case cases[] = {
        {"#FF0000", Color::Red()},
        {"#00ff00", Color::Green()},
        {"#0000FF80", Color{0, 0, 1, 128.0f / 255.0f}},
        {"#FFFFFF00", Color{1, 1, 1, 0}},
        {"#000000", Color::Black()},
        {"#aBcDeF", Color{0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f, 1}},
        {"FF0000", std::nullopt},
        {"#FF000", std::nullopt},
        {"#FF00000", std::nullopt},
        {"#FF0000FF0", std::nullopt},
        {"#GG0000", std::nullopt},
        {"# F0000", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Color::FromHex(c.text), c.expected) << c.text;
    }
    static_assert(Color::FromHex("#FFFFFF") == Color::White());
}

}  // namespace
}  // namespace kep
