/*
 * Holds small vector pictures for characters and items, and finds them by name. MakeGlyphs writes
 * each one as a chain of Build calls, which append polygons and circles in a box about one unit
 * wide around the origin, with y up. Parts carry a tone instead of a colour, and GlyphColor turns
 * that tone into a colour from the base colour it is given, so one glyph serves many tints.
 * FindGlyph builds the table on its first call and hands out pointers into it, and
 * GlyphPainterSink passes finished shapes on to the painter.
 */
#include "render/Glyphs.hpp"

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>

#include "render/DrawList.hpp"
#include "render/SdlPainter.hpp"

namespace kep {
namespace {

using T = GlyphTone;

// Builds a glyph part by part, in the unit box.
class Build {
  public:
    // Parts are kept in the order of the calls, and the glyphs below count on later parts covering
    // earlier ones: dark edge first, fill next, details last. Swapping two calls can hide a part.
    Build& Poly(std::initializer_list<Vec2> points, T tone) {
        _glyph.parts.push_back({GlyphPart::Kind::Polygon, tone, std::vector<Vec2>(points), 0.0f});
        return *this;
    }
    Build& Box(float cx, float cy, float w, float h, T tone) {
        // Corners run counter-clockwise from the lower left.
        return Poly({{cx - w * 0.5f, cy - h * 0.5f},
                     {cx + w * 0.5f, cy - h * 0.5f},
                     {cx + w * 0.5f, cy + h * 0.5f},
                     {cx - w * 0.5f, cy + h * 0.5f}},
                    tone);
    }
    Build& Disc(float cx, float cy, float r, T tone) {
        _glyph.parts.push_back({GlyphPart::Kind::Circle, tone, {{cx, cy}}, r});
        return *this;
    }
    // A straight stroke `width` across from a to b.
    Build& Bar(Vec2 a, Vec2 b, float width, T tone) {
        const Vec2 d = b - a;
        const float length = Length(d);
        // A bar without length has no direction, and the division below would be by zero. No part
        // is added, but the chain goes on.
        if (length <= 0.0f) return *this;
        // The normal to the stroke, scaled to half its width. From (-0.34, 0.1) to (0.34, 0.1)
        // with width 0.05, n is (0, 0.025), so the corners lie at y 0.125 and 0.075.
        const Vec2 n = Vec2{-d.y, d.x} * (0.5f * width / length);
        return Poly({a + n, b + n, b - n, a - n}, tone);
    }
    Build& Ellipse(float cx, float cy, float rx, float ry, T tone) {
        GlyphPart part{GlyphPart::Kind::Polygon, tone, {}, 0.0f};
        for (int i = 0; i < 12; ++i) {
            // Twelve corners, 30 degrees apart, starting at the +x end; the outline therefore
            // touches rx and ry exactly on both axes.
            const float a = 6.2831853f * static_cast<float>(i) / 12.0f;
            part.points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
        _glyph.parts.push_back(std::move(part));
        return *this;
    }
    Build& Octagon(float cx, float cy, float r, T tone) {
        GlyphPart part{GlyphPart::Kind::Polygon, tone, {}, 0.0f};
        for (int i = 0; i < 8; ++i) {
            // The half step puts the first corner at 22.5 degrees, so a flat side faces +x instead
            // of a corner. With r 0.44 that side lies at about 0.44 * 0.924 = 0.41 from the
            // centre.
            const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / 8.0f;
            part.points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        _glyph.parts.push_back(std::move(part));
        return *this;
    }
    // The same outline twice: a dark edge, then the fill a little inside it.
    Build& Edged(std::initializer_list<Vec2> points, T tone, float inset = 0.85f) {
        Poly(points, T::Ink);
        // The centre is the plain average of the corners, so corners crowded on one side pull it
        // that way. The list must not be empty, since its size is the divisor.
        Vec2 c{};
        for (Vec2 p : points) c = c + p;
        c = c / static_cast<float>(points.size());
        GlyphPart part{GlyphPart::Kind::Polygon, tone, {}, 0.0f};
        // Each corner moves towards the centre by a share of its distance, not by a fixed width:
        // at 0.85, a corner 0.4 away ends up at 0.34. The dark edge is therefore wider at far
        // corners than at near ones.
        for (Vec2 p : points) part.points.push_back(c + (p - c) * inset);
        _glyph.parts.push_back(std::move(part));
        return *this;
    }
    Build& EdgedBox(float cx, float cy, float w, float h, T tone, float edge = 0.07f) {
        // The edge comes off the full width and height, so half of it shows on each side: 0.07
        // leaves a rim of 0.035. Both sizes must stay larger than the edge.
        return Box(cx, cy, w, h, T::Ink).Box(cx, cy, w - edge, h - edge, tone);
    }
    Build& EdgedDisc(float cx, float cy, float r, T tone, float edge = 0.045f) {
        // Here the edge comes off the radius, so all of it shows as the rim, unlike in EdgedBox.
        return Disc(cx, cy, r, T::Ink).Disc(cx, cy, r - edge, tone);
    }
    Build& EdgedBar(Vec2 a, Vec2 b, float width, T tone, float edge = 0.05f) {
        // Only the width shrinks. Both bars end at the same points, so the dark edge runs along
        // the two sides and the ends stay open.
        return Bar(a, b, width, T::Ink).Bar(a, b, width - edge, tone);
    }
    // NOLINTNEXTLINE(google-explicit-constructor): the chain ends where a glyph is wanted.
    operator Glyph() const { return _glyph; }

  private:
    // Grows with each call on the same builder. The conversion copies it out before the temporary
    // Build dies at the end of the statement.
    Glyph _glyph;
};

// Silhouettes face +x; each kind has its own outline so they stay apart without colour.
std::map<std::string, Glyph> MakeGlyphs() {
    // Keys must be lower case and at most 32 characters long, because FindGlyph lowers the name it
    // looks up and turns longer ones away.
    std::map<std::string, Glyph> g;
    // A person from above: shoulders across, a head, a nose and a torch held forward.
    g["player"] = Build()
                      .Ellipse(-0.06f, 0.0f, 0.22f, 0.47f, T::Ink)
                      .Ellipse(-0.06f, 0.0f, 0.17f, 0.42f, T::Base)
                      .Bar({0.0f, -0.3f}, {0.3f, -0.26f}, 0.12f, T::Ink)
                      .Box(0.34f, -0.26f, 0.12f, 0.1f, T::Warm)
                      .EdgedDisc(0.04f, 0.0f, 0.2f, T::Light)
                      .Poly({{0.2f, 0.07f}, {0.44f, 0.0f}, {0.2f, -0.07f}}, T::Light);
    // A guard: square shoulders, a helmet with a pale visor, a baton out front.
    g["guard"] = Build()
                     .Edged({{-0.22f, -0.48f},
                             {0.1f, -0.48f},
                             {0.2f, -0.3f},
                             {0.2f, 0.3f},
                             {0.1f, 0.48f},
                             {-0.22f, 0.48f}},
                            T::Base)
                     .EdgedBar({0.02f, 0.36f}, {0.46f, 0.36f}, 0.12f, T::Metal)
                     .EdgedDisc(0.0f, 0.0f, 0.22f, T::Dark)
                     .Box(0.15f, 0.0f, 0.08f, 0.28f, T::Pale)
                     .Poly({{0.18f, 0.09f}, {0.42f, 0.0f}, {0.18f, -0.09f}}, T::Pale);
    // A sentry: an eight-sided turret with a long barrel and a red eye.
    g["sentry"] = Build()
                      .Octagon(0.0f, 0.0f, 0.44f, T::Ink)
                      .Octagon(0.0f, 0.0f, 0.38f, T::Base)
                      .Octagon(0.0f, 0.0f, 0.2f, T::Dark)
                      .EdgedBox(0.32f, 0.0f, 0.38f, 0.16f, T::Metal)
                      .Disc(0.06f, 0.0f, 0.08f, T::Red);
    // A wanderer: a teardrop creature on four legs, two eyes at its blunt front.
    g["wanderer"] = Build()
                        .Bar({-0.12f, 0.1f}, {-0.34f, 0.46f}, 0.08f, T::Ink)
                        .Bar({-0.12f, -0.1f}, {-0.34f, -0.46f}, 0.08f, T::Ink)
                        .Bar({0.1f, 0.1f}, {0.24f, 0.46f}, 0.08f, T::Ink)
                        .Bar({0.1f, -0.1f}, {0.24f, -0.46f}, 0.08f, T::Ink)
                        .Edged({{0.46f, 0.0f},
                                {0.3f, 0.24f},
                                {-0.1f, 0.3f},
                                {-0.44f, 0.1f},
                                {-0.44f, -0.1f},
                                {-0.1f, -0.3f},
                                {0.3f, -0.24f}},
                               T::Base)
                        .Bar({-0.32f, 0.0f}, {0.1f, 0.0f}, 0.08f, T::Dark)
                        .Disc(0.3f, 0.1f, 0.06f, T::Warm)
                        .Disc(0.3f, -0.1f, 0.06f, T::Warm);
    // A sensor drone: four rotors on crossed arms, a body and a lens pointing ahead.
    g["drone"] = Build()
                     .Bar({-0.32f, -0.32f}, {0.32f, 0.32f}, 0.1f, T::Ink)
                     .Bar({-0.32f, 0.32f}, {0.32f, -0.32f}, 0.1f, T::Ink)
                     .EdgedDisc(0.31f, 0.31f, 0.16f, T::Glass)
                     .EdgedDisc(0.31f, -0.31f, 0.16f, T::Glass)
                     .EdgedDisc(-0.31f, 0.31f, 0.16f, T::Glass)
                     .EdgedDisc(-0.31f, -0.31f, 0.16f, T::Glass)
                     .EdgedDisc(0.0f, 0.0f, 0.22f, T::Base)
                     .Poly({{0.12f, 0.1f}, {0.46f, 0.0f}, {0.12f, -0.1f}}, T::Red);

    // Item icons, upright.
    g["battery"] = Build()
                       .EdgedBox(0.0f, -0.04f, 0.46f, 0.74f, T::Base)
                       .Box(0.0f, 0.38f, 0.2f, 0.1f, T::Metal)
                       .Box(0.0f, -0.24f, 0.39f, 0.22f, T::Dark)
                       .Box(0.0f, 0.14f, 0.18f, 0.06f, T::Ink)
                       .Box(0.0f, 0.14f, 0.06f, 0.18f, T::Ink);
    // The handle comes first so that the case covers its foot: the handle spans y 0.23 to 0.37 and
    // the case reaches up to 0.26. Two crossed boxes make the cross.
    g["medkit"] = Build()
                      .Box(0.0f, 0.3f, 0.32f, 0.14f, T::Ink)
                      .EdgedBox(0.0f, -0.06f, 0.86f, 0.64f, T::Pale)
                      .Box(0.0f, -0.06f, 0.4f, 0.13f, T::Red)
                      .Box(0.0f, -0.06f, 0.13f, 0.4f, T::Red);
    // The stick ends at the origin, inside the disc of radius 0.28 around (0.12, 0.12), so the
    // head drawn after it hides the open end.
    g["rattle"] = Build()
                      .EdgedBar({-0.38f, -0.38f}, {0.0f, 0.0f}, 0.14f, T::Dark)
                      .EdgedDisc(0.12f, 0.12f, 0.28f, T::Base)
                      .Disc(0.04f, 0.2f, 0.06f, T::Light)
                      .Disc(0.2f, 0.04f, 0.06f, T::Light)
                      .Disc(0.2f, 0.2f, 0.05f, T::Dark);
    // The head starts at x 0.08 while the body runs on to 0.14, so the overlap leaves no gap
    // between them.
    g["flashlight"] = Build()
                          .EdgedBar({-0.44f, 0.0f}, {0.14f, 0.0f}, 0.24f, T::Base)
                          .Edged({{0.08f, 0.14f}, {0.42f, 0.26f}, {0.42f, -0.26f}, {0.08f, -0.14f}}, T::Dark)
                          .Box(0.4f, 0.0f, 0.06f, 0.42f, T::Warm)
                          .Box(-0.14f, 0.09f, 0.12f, 0.06f, T::Ink);
    // The ring is drawn after the shaft and covers its left end. The two teeth have different
    // lengths, reaching down to y -0.19 and -0.22. The hole is an ink disc, not an opening, so the
    // background doesn't show through it.
    g["key"] = Build()
                   .EdgedBox(0.16f, 0.0f, 0.6f, 0.16f, T::Base)
                   .Box(0.3f, -0.12f, 0.07f, 0.14f, T::Base)
                   .Box(0.41f, -0.13f, 0.07f, 0.18f, T::Base)
                   .EdgedDisc(-0.22f, 0.0f, 0.24f, T::Base)
                   .Disc(-0.22f, 0.0f, 0.08f, T::Ink);
    // The stripe is 0.77 wide, which is the card's 0.84 less the 0.07 edge, so it meets the rim on
    // both sides. Change the two together.
    g["keycard"] = Build()
                       .EdgedBox(0.0f, 0.0f, 0.84f, 0.56f, T::Base)
                       .Box(0.0f, 0.12f, 0.77f, 0.1f, T::Ink)
                       .Box(-0.2f, -0.1f, 0.18f, 0.14f, T::Warm);
    // The caps come last and cover the ends of both tube and filament: they begin 0.24 from the
    // centre, while the tube reaches 0.29 and the filament 0.26.
    g["fuse"] = Build()
                    .EdgedBox(0.0f, 0.0f, 0.58f, 0.32f, T::Glass)
                    .Box(0.0f, 0.0f, 0.52f, 0.05f, T::Base)
                    .EdgedBox(-0.33f, 0.0f, 0.18f, 0.38f, T::Metal)
                    .EdgedBox(0.33f, 0.0f, 0.18f, 0.38f, T::Metal);
    // The spout starts inside the can's outline, so it has to be drawn before the can. The inset
    // of 0.88 gives a thinner dark edge than the default 0.85.
    g["fuel"] =
        Build()
            .EdgedBar({0.16f, 0.3f}, {0.38f, 0.46f}, 0.13f, T::Dark)
            .Edged({{-0.32f, -0.42f}, {0.32f, -0.42f}, {0.32f, 0.2f}, {0.12f, 0.42f}, {-0.32f, 0.42f}},
                   T::Base, 0.88f)
            .Box(-0.1f, 0.27f, 0.26f, 0.08f, T::Ink)
            .Bar({-0.2f, -0.3f}, {0.2f, 0.1f}, 0.06f, T::Dark)
            .Bar({-0.2f, 0.1f}, {0.2f, -0.3f}, 0.06f, T::Dark);
    // The jaw is an ink disc laid over the head. Its centre is about 0.14 from the head's and its
    // radius is 0.11, so it reaches 0.25 and crosses the head's rim at 0.21, which makes the mouth
    // look open.
    g["wrench"] = Build()
                      .EdgedBar({-0.3f, -0.3f}, {0.2f, 0.2f}, 0.15f, T::Base)
                      .EdgedDisc(-0.32f, -0.32f, 0.12f, T::Base)
                      .EdgedDisc(0.24f, 0.24f, 0.21f, T::Base)
                      .Disc(0.34f, 0.34f, 0.11f, T::Ink);
    // Both hooks start exactly at an end point of the shaft, so moving the shaft means moving the
    // matching hook ends as well.
    g["crowbar"] = Build()
                       .EdgedBar({-0.28f, -0.42f}, {0.18f, 0.36f}, 0.13f, T::Base)
                       .EdgedBar({0.18f, 0.36f}, {0.4f, 0.26f}, 0.13f, T::Base)
                       .EdgedBar({-0.28f, -0.42f}, {-0.44f, -0.34f}, 0.11f, T::Base);
    // The flat pad goes first, and the roll covers its left part.
    g["dressing"] = Build()
                        .EdgedBox(0.2f, -0.2f, 0.46f, 0.28f, T::Pale)
                        .EdgedDisc(-0.12f, 0.04f, 0.32f, T::Pale)
                        .Disc(-0.12f, 0.04f, 0.1f, T::Dark)
                        .Box(0.26f, -0.2f, 0.14f, 0.05f, T::Red)
                        .Box(0.26f, -0.2f, 0.05f, 0.14f, T::Red);
    // Three pieces that don't touch, each shrunk around its own centre, so every piece keeps a
    // dark edge of its own.
    g["scrap"] = Build()
                     .Edged({{-0.44f, -0.2f}, {-0.1f, -0.4f}, {0.06f, -0.1f}, {-0.3f, 0.12f}}, T::Metal)
                     .Edged({{0.0f, 0.04f}, {0.36f, -0.16f}, {0.44f, 0.26f}, {0.1f, 0.42f}}, T::Base)
                     .Edged({{-0.28f, 0.16f}, {-0.04f, 0.12f}, {-0.12f, 0.42f}}, T::Dark);
    // Discs go from large to small, since a larger one drawn later would hide the rest. Ink at
    // 0.17 under dark at 0.12 leaves a ring 0.05 wide around the core.
    g["tape"] = Build()
                    .EdgedBox(0.3f, -0.3f, 0.26f, 0.14f, T::Base)
                    .EdgedDisc(0.0f, 0.0f, 0.38f, T::Base)
                    .Disc(0.0f, 0.0f, 0.17f, T::Ink)
                    .Disc(0.0f, 0.0f, 0.12f, T::Dark);
    // Alternating discs read as two windings: base colour shows from 0.25 to 0.315 and again from
    // 0.1 to 0.2, with ink between them and in the middle.
    g["wire"] = Build()
                    .EdgedBar({0.22f, -0.2f}, {0.42f, -0.42f}, 0.1f, T::Base)
                    .Box(0.43f, -0.43f, 0.08f, 0.08f, T::Warm)
                    .EdgedDisc(0.0f, 0.0f, 0.36f, T::Base)
                    .Disc(0.0f, 0.0f, 0.25f, T::Ink)
                    .Disc(0.0f, 0.0f, 0.2f, T::Base)
                    .Disc(0.0f, 0.0f, 0.1f, T::Ink);
    // The hump on top is drawn first and sinks 0.04 into the body, which reaches up to y 0.22.
    g["camera"] = Build()
                      .EdgedBox(-0.18f, 0.26f, 0.28f, 0.16f, T::Dark)
                      .EdgedBox(0.0f, -0.06f, 0.86f, 0.56f, T::Base)
                      .EdgedDisc(0.05f, -0.06f, 0.21f, T::Glass)
                      .Box(0.3f, 0.1f, 0.12f, 0.08f, T::Pale);
    g["drive"] = Build()
                     .EdgedBox(0.0f, 0.0f, 0.72f, 0.84f, T::Base)
                     .Box(0.0f, 0.14f, 0.48f, 0.3f, T::Pale)
                     .Box(-0.08f, -0.24f, 0.34f, 0.06f, T::Ink)
                     .Disc(0.22f, -0.26f, 0.05f, T::Warm);
    g["floppy"] = Build()
                      .EdgedBox(0.0f, 0.0f, 0.8f, 0.8f, T::Base)
                      .Box(0.0f, 0.25f, 0.38f, 0.26f, T::Metal)
                      .Box(0.0f, -0.18f, 0.52f, 0.3f, T::Pale);
    g["drink"] = Build()
                     .EdgedBox(0.0f, -0.04f, 0.42f, 0.76f, T::Base)
                     .Box(0.0f, 0.37f, 0.3f, 0.08f, T::Metal)
                     .Box(0.0f, -0.02f, 0.35f, 0.18f, T::Pale)
                     .Poly({{0.03f, 0.06f},
                            {-0.07f, -0.04f},
                            {0.04f, -0.04f},
                            {-0.03f, -0.12f},
                            {0.08f, -0.0f},
                            {-0.02f, 0.0f}},
                           T::Red);
    // The bottle itself has the fixed glass tone, so the item's base colour shows only on the cap
    // and the label.
    g["water"] = Build()
                     .EdgedBox(0.0f, 0.36f, 0.2f, 0.14f, T::Base)
                     .EdgedBox(0.0f, -0.08f, 0.4f, 0.72f, T::Glass)
                     .Box(0.0f, -0.12f, 0.33f, 0.2f, T::Base);
    // The grip is 0.12 wide, the same as the fill of the bar (0.17 less the 0.05 edge), so it
    // recolours the fill and leaves the dark sides visible.
    g["baton"] = Build()
                     .EdgedBar({-0.4f, -0.4f}, {0.32f, 0.32f}, 0.17f, T::Base)
                     .Bar({-0.38f, -0.38f}, {-0.14f, -0.14f}, 0.12f, T::Dark)
                     .EdgedDisc(0.33f, 0.33f, 0.1f, T::Metal);
    // Same bar and grip as the plain baton. The spark tells the two apart by shape: two triangles
    // that meet at (-0.04, 0.3).
    g["shockbaton"] = Build()
                          .EdgedBar({-0.4f, -0.4f}, {0.32f, 0.32f}, 0.17f, T::Base)
                          .Bar({-0.38f, -0.38f}, {-0.14f, -0.14f}, 0.12f, T::Dark)
                          .EdgedDisc(0.33f, 0.33f, 0.1f, T::Warm)
                          .Poly({{-0.1f, 0.44f}, {0.06f, 0.44f}, {-0.04f, 0.3f}}, T::Warm)
                          .Poly({{-0.04f, 0.3f}, {0.06f, 0.3f}, {-0.1f, 0.14f}}, T::Warm);
    // Works like the wire's discs but with one inner fill, and the two triangles of the spark
    // overlap around the centre.
    g["coil"] = Build()
                    .EdgedDisc(0.0f, 0.0f, 0.36f, T::Base)
                    .Disc(0.0f, 0.0f, 0.24f, T::Ink)
                    .Disc(0.0f, 0.0f, 0.19f, T::Base)
                    .Poly({{0.02f, 0.16f}, {-0.1f, -0.02f}, {0.02f, -0.02f}}, T::Warm)
                    .Poly({{0.02f, 0.02f}, {0.1f, 0.02f}, {-0.02f, -0.18f}}, T::Warm);
    // The thinner edge of 0.03 leaves 0.05 of fill on these narrow bars, where the default would
    // leave only 0.03. The handle comes last to cover their left ends.
    g["lockpick"] = Build()
                        .EdgedBar({-0.3f, -0.12f}, {0.32f, -0.12f}, 0.08f, T::Metal, 0.03f)
                        .EdgedBar({0.3f, -0.12f}, {0.4f, 0.02f}, 0.08f, T::Metal, 0.03f)
                        .EdgedBar({-0.3f, 0.14f}, {0.26f, 0.14f}, 0.08f, T::Metal, 0.03f)
                        .EdgedBox(-0.34f, 0.01f, 0.18f, 0.42f, T::Base);
    // The wire ends at x 0.34 on either side, inside posts that span 0.30 to 0.42, so the posts
    // must follow it.
    g["tripwire"] = Build()
                        .Bar({-0.34f, 0.1f}, {0.34f, 0.1f}, 0.05f, T::Warm)
                        .EdgedBox(-0.36f, -0.02f, 0.12f, 0.66f, T::Base)
                        .EdgedBox(0.36f, -0.02f, 0.12f, 0.66f, T::Base);
    return g;
}

}  // namespace

const Glyph* FindGlyph(std::string_view name) {
    // Built once, on the first call, and not changed afterwards, so the returned pointers stay
    // good while the program runs.
    static const std::map<std::string, Glyph> glyphs = MakeGlyphs();
    // The limit keeps the copy below short. The longest key in the table has ten characters, so no
    // existing glyph is lost to it.
    if (name.empty() || name.size() > 32) return nullptr;
    std::string key(name);
    // Lookup ignores case: "MedKit" finds "medkit". The cast matters because tolower is undefined
    // for negative char values other than EOF.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto it = glyphs.find(key);
    return it == glyphs.end() ? nullptr : &it->second;
}

void GlyphPainterSink::Polygon(std::span<const Vec2> points, Color c) {
    painter.FillPolygon(points, c);
}

void GlyphPainterSink::Circle(Vec2 centre, float radius, Color c) {
    painter.FillCircle(centre, radius, c);
}

Color GlyphColor(GlyphTone tone, Color base) {
    // The fixed tones ignore the base's red, green and blue but take its alpha, so a faded glyph
    // fades as a whole, edges included. Shade keeps the alpha for the other two.
    const float a = base.a;
    switch (tone) {
        case GlyphTone::Base:
            return base;
        case GlyphTone::Dark:
            // Keeps 55 percent of each channel: 0.8 becomes 0.44.
            return Shade(base, 0.45f);
        case GlyphTone::Light:
            // Goes halfway to white: 0.6 becomes 0.8.
            return Shade(base, -0.5f);
        case GlyphTone::Ink:
            return {0.06f, 0.07f, 0.09f, a};
        case GlyphTone::Pale:
            return {0.94f, 0.95f, 0.92f, a};
        case GlyphTone::Metal:
            return {0.62f, 0.66f, 0.71f, a};
        case GlyphTone::Warm:
            return {1.0f, 0.86f, 0.42f, a};
        case GlyphTone::Red:
            return {0.9f, 0.2f, 0.2f, a};
        case GlyphTone::Glass:
            return {0.56f, 0.8f, 0.95f, a};
    }
    // A value that matches no case is drawn in the base colour.
    return base;
}

}  // namespace kep
