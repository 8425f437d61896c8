#pragma once
// What one frame draws of the world, in world units, built from the scene each frame and sorted by
// sorting layer, then sorting order, then scene order (the renderer's place in the scene; what one
// renderer emits keeps its own order). The backend maps it to pixels through a ViewTransform.
//
// Thicknesses and text sizes are in pixels, so outlines and labels stay legible at any zoom.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Vec.hpp"

namespace kep {

class Runtime;

enum class DrawKind : std::uint8_t { Rect, Circle, Ring, Polygon, Polyline, Line, Text, Tile };

struct DrawCommand {
    DrawKind kind = DrawKind::Rect;
    Color color = Color::White();
    // Rect/Circle/Ring/Text: the centre (text: its anchor). Line: the start.
    Vec2 position;
    // Rect: full width and height. Line: the end.
    Vec2 size;
    float angle = 0.0f;      // Rect: degrees counter-clockwise
    float radius = 0.0f;     // Circle, Ring
    float thickness = 1.0f;  // pixels: Line, Polyline, Ring, outlines
    bool outline = false;    // Rect, Polygon: the edge only, `thickness` wide
    bool dashed = false;     // Line, Polyline, Ring, outlined Rect
    bool closed = false;     // Polyline: back to the first point
    // Polygon (a fan from its first point) and Polyline: a range of DrawList::Points().
    std::uint32_t firstPoint = 0;
    std::uint32_t pointCount = 0;
    // Text, centred on `position` shifted by `size` pixels (x right, y down).
    std::string text;
    float textSize = 14.0f;
    Color background = Color::Clear();  // Text: a box behind it when not clear
    bool worldText = false;             // Text: sized with the world (DrawList::WorldText)
    std::uint32_t tileLook = 0;         // Tile: render/TileLook's bits (a Tile is an upright Rect)

    int layer = 0;
    int order = 0;
    std::uint32_t sequence = 0;
};

// A 1280x720 window on a camera 6 units high each way: the size world text is written for.
inline constexpr float kWorldTextPixelsPerUnit = 60.0f;
inline constexpr float kMinWorldTextPx = 8.0f;

class DrawList {
  public:
    void Clear();

    // What follows sorts as (layer, order) and after everything added before it with the same key.
    void BeginItem(int layer, int order);

    void Rect(Vec2 center, Vec2 size, float angleDegrees, Color color);
    void RectOutline(Vec2 center, Vec2 size, float angleDegrees, Color color, float thicknessPx,
                     bool dashed = false);
    void Circle(Vec2 center, float radius, Color color);
    void Ring(Vec2 center, float radius, Color color, float thicknessPx, bool dashed = false);
    // A triangle fan from points[0]: convex polygons and shapes seen whole from their first point
    // (vision cones).
    void Polygon(std::span<const Vec2> points, Color color);
    void PolygonOutline(std::span<const Vec2> points, Color color, float thicknessPx, bool dashed = false);
    void Polyline(std::span<const Vec2> points, Color color, float thicknessPx, bool dashed = false);
    void Line(Vec2 from, Vec2 to, Color color, float thicknessPx, bool dashed = false);
    // A map tile shaded as `look` says (render/TileLook), in `color`.
    void Tile(Vec2 center, Vec2 size, Color color, std::uint32_t look);
    // `offsetPx` moves the text from its world anchor on screen (y down).
    void Text(Vec2 anchor, std::string text, Color color, float sizePx, Vec2 offsetPx = {},
              Color background = Color::Clear());
    // Text that is part of the level (prompts, labels, signs): `sizePx` and `offsetPx` are its
    // pixels at kWorldTextPixelsPerUnit and scale with the view's pixels per unit, so it covers the
    // same stretch of the level in any window; never below kMinWorldTextPx, to stay readable.
    void WorldText(Vec2 anchor, std::string text, Color color, float sizePx, Vec2 offsetPx = {},
                   Color background = Color::Clear());

    // Stable: by layer, order, then the order items began.
    void Sort();

    [[nodiscard]] const std::vector<DrawCommand>& Commands() const { return _commands; }
    [[nodiscard]] std::span<const Vec2> Points(const DrawCommand& command) const {
        return {_points.data() + command.firstPoint, command.pointCount};
    }
    [[nodiscard]] bool Empty() const { return _commands.empty(); }
    [[nodiscard]] std::size_t Size() const { return _commands.size(); }

  private:
    DrawCommand& Add(DrawKind kind, Color color);
    std::uint32_t AddPoints(std::span<const Vec2> points);

    std::vector<DrawCommand> _commands;
    std::vector<Vec2> _points;
    int _layer = 0;
    int _order = 0;
    std::uint32_t _sequence = 0;
};

// Every enabled renderer on an active object, in scene order (the active scene, then the persistent
// one), emitted into `out` (cleared first) and sorted.
void BuildDrawList(const Runtime& runtime, DrawList& out);

// Multiplies channel by channel: a colour tinted by a material colour.
[[nodiscard]] constexpr Color Modulate(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
[[nodiscard]] constexpr Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}
// Towards black (amount > 0) or white (amount < 0), keeping alpha.
[[nodiscard]] Color Shade(Color c, float amount);

}  // namespace kep
