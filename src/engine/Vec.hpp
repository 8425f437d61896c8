/*
 * Defines float vectors of two and three components and an RGBA colour as plain values, with the
 * arithmetic that goes with them. Compound operators change the left operand and return it for
 * chaining, while the free operators build a new value. Within each vector type, Distance rests on
 * Length, Length on SqrLength and SqrLength on Dot, so a change to Dot reaches them all. An
 * expression that mixes a Vec2 with a Vec3 resolves to the Vec3 overload.
 */
#pragma once
// Small maths value types used everywhere. The game is top-down: the playing plane is x-y and z only
// orders things for drawing, so Vec2 widens to Vec3 implicitly (z = 0) while narrowing is explicit
// through xy().
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kep {

// An aggregate without constructors: braces fill x, then y, and a component left out stays 0, so
// Vec2{3.0f} is (3, 0).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    [[nodiscard]] static constexpr Vec2 Zero() { return {0.0f, 0.0f}; }
    [[nodiscard]] static constexpr Vec2 One() { return {1.0f, 1.0f}; }
    [[nodiscard]] static constexpr Vec2 Up() { return {0.0f, 1.0f}; }
    [[nodiscard]] static constexpr Vec2 Down() { return {0.0f, -1.0f}; }
    [[nodiscard]] static constexpr Vec2 Left() { return {-1.0f, 0.0f}; }
    [[nodiscard]] static constexpr Vec2 Right() { return {1.0f, 0.0f}; }

    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // A finite result needs a non-zero s: with IEEE floats, (3, 0) / 0 gives (inf, NaN).
    constexpr Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    // Exact component comparison; use Approximately (MathUtil) for tolerances.
    friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

[[nodiscard]] constexpr Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
[[nodiscard]] constexpr Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
[[nodiscard]] constexpr Vec2 operator-(Vec2 a) {
    return {-a.x, -a.y};
}
[[nodiscard]] constexpr Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}
[[nodiscard]] constexpr Vec2 operator*(float s, Vec2 a) {
    return {a.x * s, a.y * s};
}
[[nodiscard]] constexpr Vec2 operator/(Vec2 a, float s) {
    return {a.x / s, a.y / s};
}

[[nodiscard]] constexpr float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// z of the 3D cross product: positive when b lies counter-clockwise of a.
[[nodiscard]] constexpr float Cross(Vec2 a, Vec2 b) {
    // Right against Up gives 1 * 1 - 0 * 0 = 1; swapping the arguments flips the sign, and
    // parallel vectors give 0.
    return a.x * b.y - a.y * b.x;
}
// Saves the square root when lengths are only compared, but the limit must then be squared too:
// (3, 4) gives 25, to be held against 5 * 5.
[[nodiscard]] constexpr float SqrLength(Vec2 v) {
    return Dot(v, v);
}
// Not constexpr like its neighbours, because C++20 does not make std::sqrt usable in constant
// expressions.
[[nodiscard]] inline float Length(Vec2 v) {
    return std::sqrt(SqrLength(v));
}
[[nodiscard]] inline float Distance(Vec2 a, Vec2 b) {
    return Length(a - b);
}

// The conversion from Vec2 needs a constructor, which stops this being an aggregate, so the
// default and three-value forms are spelled out as well. Vec3{1.0f, 2.0f} does not compile, since
// a float does not convert to Vec2.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Widening keeps the plane position and puts it at depth z.
    constexpr Vec3(Vec2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}  // NOLINT(google-explicit-constructor)

    [[nodiscard]] constexpr Vec2 xy() const { return {x, y}; }

    [[nodiscard]] static constexpr Vec3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    [[nodiscard]] static constexpr Vec3 One() { return {1.0f, 1.0f, 1.0f}; }
    [[nodiscard]] static constexpr Vec3 Up() { return {0.0f, 1.0f, 0.0f}; }
    [[nodiscard]] static constexpr Vec3 Right() { return {1.0f, 0.0f, 0.0f}; }
    // Points along the depth axis, not in any direction within the playing plane.
    [[nodiscard]] static constexpr Vec3 Forward() { return {0.0f, 0.0f, 1.0f}; }

    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    // Compares z as well: two points at the same plane position but different depths are unequal.
    friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
};

// Adding a Vec2 offset keeps the depth, as it widens with z = 0: (1, 2, 5) + (3, 4) is (4, 6, 5).
[[nodiscard]] constexpr Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
[[nodiscard]] constexpr Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
[[nodiscard]] constexpr Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
// Scales z too, so multiplying a position also moves its drawing depth: (1, 2, 5) * 2 is (2, 4,
// 10).
[[nodiscard]] constexpr Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
[[nodiscard]] constexpr Vec3 operator*(float s, Vec3 a) {
    return {a.x * s, a.y * s, a.z * s};
}
[[nodiscard]] constexpr Vec3 operator/(Vec3 a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}

[[nodiscard]] constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Right-handed: Right crossed with Up gives Forward. Two Vec2 arguments select the scalar overload
// instead.
[[nodiscard]] constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
[[nodiscard]] constexpr float SqrLength(Vec3 v) {
    return Dot(v, v);
}
[[nodiscard]] inline float Length(Vec3 v) {
    return std::sqrt(SqrLength(v));
}
// Depth counts here: from the origin to (3, 4, 12) is 13, while the distance in the plane, through
// xy(), is 5.
[[nodiscard]] inline float Distance(Vec3 a, Vec3 b) {
    return Length(a - b);
}

// Linear colour, components nominally 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Defaults to opaque, so Color{} equals Black() and not Clear().
    float a = 1.0f;

    [[nodiscard]] static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    [[nodiscard]] static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    [[nodiscard]] static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    [[nodiscard]] static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    [[nodiscard]] static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    [[nodiscard]] static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    [[nodiscard]] static constexpr Color Yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
    [[nodiscard]] static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    [[nodiscard]] static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    [[nodiscard]] static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

    // "#RRGGBB" (opaque) or "#RRGGBBAA", hex digits in either case; nothing on any other text.
    [[nodiscard]] static constexpr std::optional<Color> FromHex(std::string_view text) {
        // The size test comes first so that text[0] is not read from an empty view.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
        // Alpha starts at 1 because the seven-character form never writes channels[3].
        float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // Runs once per digit pair: size 7 stops after i = 2, size 9 after i = 3, so both the
        // array and the text stay in range.
        for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            const int hi = HexDigit(text[1 + i * 2]);
            const int lo = HexDigit(text[2 + i * 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // Maps 0..255 onto 0..1: "80" is 8 * 16 + 0 = 128, about 0.502, and "FF" is exactly 1.
            channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }

    friend constexpr bool operator==(const Color&, const Color&) = default;

  private:
    // Returns 0..15, or -1 for any other character, which FromHex turns into an empty result.
    static constexpr int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
};

}  // namespace kep
