#pragma once
// The game's drawn figures: character and creature silhouettes seen from above, and item icons. Each
// is a short list of filled shapes in a unit box (x right, y up, -0.5 to 0.5; a silhouette's nose
// along +x), coloured from one base colour, so the world (through the draw list) and the UI (straight
// onto the painter) draw the same description. Names are matched without regard to case.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Vec.hpp"

namespace kep {

class SdlPainter;

// Colours a part takes: from the base colour, or fixed ones that read the same on any base.
enum class GlyphTone : std::uint8_t { Base, Dark, Light, Ink, Pale, Metal, Warm, Red, Glass };

struct GlyphPart {
    enum class Kind : std::uint8_t { Polygon, Circle } kind = Kind::Polygon;
    GlyphTone tone = GlyphTone::Base;
    // Polygon: a convex outline (a fan from its first point). Circle: points[0] is the centre.
    std::vector<Vec2> points;
    float radius = 0.0f;
};

struct Glyph {
    std::vector<GlyphPart> parts;
};

// The glyph of that name, or null.
[[nodiscard]] const Glyph* FindGlyph(std::string_view name);

[[nodiscard]] Color GlyphColor(GlyphTone tone, Color base);

// Where the unit box lands: a point (x, y) goes to origin + x * ux + y * uy.
struct GlyphFrame {
    Vec2 origin;
    Vec2 ux{1.0f, 0.0f};
    Vec2 uy{0.0f, 1.0f};
    [[nodiscard]] Vec2 Map(Vec2 p) const { return origin + ux * p.x + uy * p.y; }
};

// Draws into anything with Polygon(points, colour) and Circle(centre, radius, colour) in the frame's
// units: the draw list itself, or GlyphPainterSink below.
template <class Sink>
void DrawGlyph(const Glyph& glyph, const GlyphFrame& frame, Color base, Sink& sink) {
    const float scale = 0.5f * (Length(frame.ux) + Length(frame.uy));
    Vec2 mapped[12];
    for (const GlyphPart& part : glyph.parts) {
        const Color c = GlyphColor(part.tone, base);
        if (part.kind == GlyphPart::Kind::Circle) {
            sink.Circle(frame.Map(part.points[0]), part.radius * scale, c);
            continue;
        }
        const std::size_t n = std::min<std::size_t>(part.points.size(), std::size(mapped));
        for (std::size_t i = 0; i < n; ++i) mapped[i] = frame.Map(part.points[i]);
        sink.Polygon(std::span<const Vec2>(mapped, n), c);
    }
}

// Glyphs straight onto the painter, in pixels (a frame with uy pointing down the screen).
struct GlyphPainterSink {
    SdlPainter& painter;
    void Polygon(std::span<const Vec2> points, Color c);
    void Circle(Vec2 centre, float radius, Color c);
};

}  // namespace kep
