#pragma once
// An axis-aligned rectangle of the user interface. UI space is y-down: x grows to the right and y
// grows downwards from the top-left corner of the screen (or canvas), as window pixels do, so pointer
// positions from the front end need no flip.
#include "engine/Vec.hpp"

namespace kep {

struct UiRect {
    float x = 0.0f;  // left edge
    float y = 0.0f;  // top edge
    float width = 0.0f;
    float height = 0.0f;

    [[nodiscard]] constexpr Vec2 Min() const { return {x, y}; }
    [[nodiscard]] constexpr Vec2 Max() const { return {x + width, y + height}; }
    [[nodiscard]] constexpr Vec2 Size() const { return {width, height}; }
    [[nodiscard]] constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open, so two rects that share an edge never both claim a point on it. Empty or inverted
    // rects contain nothing.
    [[nodiscard]] constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    [[nodiscard]] constexpr UiRect Scaled(float s) const { return {x * s, y * s, width * s, height * s}; }

    friend constexpr bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace kep
