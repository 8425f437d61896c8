/*
 * Turns a sprite component and its transform into draw list entries, in world units. Emit works
 * out size, facing and colour once, then draws either an icon or the resolved shape, with the
 * label last. A known icon wins over the shape. A sprite name matching no built-in shape becomes a
 * visible placeholder showing that name, so missing art is noticed.
 */
#include "render/SpriteRenderer.hpp"

#include <array>
#include <cmath>

#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "render/DrawList.hpp"
#include "render/Glyphs.hpp"

namespace kep {
namespace {

struct NamedShape {
    std::string_view name;
    SpriteShape shape;
};

// Several names may share a shape. The match is exact, including case.
constexpr std::array<NamedShape, 8> kSprites{{{"Square", SpriteShape::Rect},
                                              {"Rect", SpriteShape::Rect},
                                              {"Circle", SpriteShape::Circle},
                                              {"Ring", SpriteShape::Ring},
                                              {"Disc", SpriteShape::Disc},
                                              {"Character", SpriteShape::Disc},
                                              {"Triangle", SpriteShape::Triangle},
                                              {"Cross", SpriteShape::Cross}}};

// Counter-clockwise with y up: (1, 0) turned by a quarter circle gives (0, 1).
Vec2 Rotate(Vec2 v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Light marks on dark colours and dark marks on light ones.
Color Contrast(Color c) {
    // Weighted by how bright the eye finds each channel: pure green gives 0.72 and gets dark
    // marks, pure red gives 0.21 and gets light ones.
    const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    return luminance > 0.55f ? Color{0.08f, 0.08f, 0.1f, c.a} : Color{1.0f, 1.0f, 0.95f, c.a};
}

}  // namespace

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
    t.Base<Renderer>();
    t.Field("shape", &SpriteRenderer::shape);
    t.Field("sprite", &SpriteRenderer::sprite);
    t.Field("size", &SpriteRenderer::size);
    t.Field("color", &SpriteRenderer::color);
    t.Field("outlineColor", &SpriteRenderer::outlineColor);
    t.Field("label", &SpriteRenderer::label);
    t.Field("icon", &SpriteRenderer::icon);
    t.Operation("SetSprite", &SpriteRenderer::SetSprite);
}

// The sprite name counts only while shape is Sprite; an explicit shape wins. Sprite as the result
// means that the name was not found.
SpriteShape SpriteRenderer::ResolvedShape() const {
    if (shape != SpriteShape::Sprite) return shape;
    for (const NamedShape& s : kSprites)
        if (s.name == sprite) return s.shape;
    return SpriteShape::Sprite;
}

Color SpriteRenderer::FinalColor() const {
    return Modulate(color, MaterialColor());
}

void SpriteRenderer::Emit(DrawList& out) const {
    const Transform& t = GetTransform();
    const Vec2 center = t.Position().xy();
    const Vec3 scale = t.LossyScale();
    // Mirrored objects have a negative scale, so the size is taken without its sign. A size of
    // zero on either axis draws nothing, not even the label.
    const Vec2 worldSize{std::abs(size.x * scale.x), std::abs(size.y * scale.y)};
    if (worldSize.x <= 0.0f || worldSize.y <= 0.0f) return;
    const float angle = t.Rotation();
    // The object's +x in the world, mirrored scale included.
    Vec2 facing = (t.TransformPoint(Vec3{1, 0, 0}) - t.TransformPoint(Vec3{0, 0, 0})).xy();
    const float facingLength = Length(facing);
    // A vector this short has no usable direction, so +x stands in and the division is avoided.
    facing = facingLength > 1e-6f ? facing / facingLength : Vec2{1.0f, 0.0f};
    const Color fill = FinalColor();
    // An outline colour with zero alpha means no outline.
    const bool outlined = outlineColor.a > 0.0f;
    // Half the longer side, so round shapes ignore the shorter one: a 2 x 1 size gives radius 1.
    const float radius = 0.5f * std::max(worldSize.x, worldSize.y);
    if (const Glyph* glyph = FindGlyph(icon)) {
        const Vec2 side{-facing.y, facing.x};
        // A pick-up's edge colour becomes a plate under its icon, so it stands out on any floor.
        if (outlined) out.Circle(center, radius * 1.15f, WithAlpha(outlineColor, outlineColor.a * 0.45f));
        DrawGlyph(*glyph, {center, facing * worldSize.x, side * worldSize.y}, fill, out);
        // Leaves before the shape and the label, so neither is drawn with an icon.
        return;
    }

    switch (ResolvedShape()) {
        case SpriteShape::Rect:
            out.Rect(center, worldSize, angle, fill);
            if (outlined) out.RectOutline(center, worldSize, angle, outlineColor, 2.0f);
            break;
        case SpriteShape::Circle:
            out.Circle(center, radius, fill);
            if (outlined) out.Ring(center, radius, outlineColor, 2.0f);
            break;
        case SpriteShape::Ring:
            out.Ring(center, radius, fill, 3.0f);
            break;
        case SpriteShape::Disc: {
            out.Circle(center, radius, fill);
            // A disc has an edge even without an outline colour, taken from its own fill.
            out.Ring(center, radius, outlined ? outlineColor : Shade(fill, 0.55f), 2.0f);
            const Vec2 side{-facing.y, facing.x};
            // A notched arrowhead, longer than wide: a plain triangle this size reads as pointing
            // along one of its base edges at some angles.
            const std::array<Vec2, 4> wedge{center + facing * (radius * 0.95f),
                                            center - facing * (radius * 0.4f) + side * (radius * 0.45f),
                                            center - facing * (radius * 0.05f),
                                            center - facing * (radius * 0.4f) - side * (radius * 0.45f)};
            out.Polygon(wedge, Contrast(fill));
            break;
        }
        case SpriteShape::Triangle: {
            // The angle is in degrees, while Rotate takes radians.
            const float rad = angle * 3.14159265f / 180.0f;
            // The tip lies on the object's +x: size 2 x 1 unrotated gives (1, 0), (-1, 0.5) and
            // (-1, -0.5) around the centre.
            const std::array<Vec2, 3> tri{center + Rotate({worldSize.x * 0.5f, 0.0f}, rad),
                                          center + Rotate({-worldSize.x * 0.5f, worldSize.y * 0.5f}, rad),
                                          center + Rotate({-worldSize.x * 0.5f, -worldSize.y * 0.5f}, rad)};
            out.Polygon(tri, fill);
            if (outlined) out.PolygonOutline(tri, outlineColor, 2.0f);
            break;
        }
        case SpriteShape::Cross: {
            const float rad = angle * 3.14159265f / 180.0f;
            // Half-diagonals of the box; each stroke runs from one corner through the centre to
            // the opposite one.
            const Vec2 a = Rotate({worldSize.x * 0.5f, worldSize.y * 0.5f}, rad);
            const Vec2 b = Rotate({worldSize.x * 0.5f, -worldSize.y * 0.5f}, rad);
            out.Line(center - a, center + a, fill, 3.0f);
            out.Line(center - b, center + b, fill, 3.0f);
            break;
        }
        case SpriteShape::Sprite:
            // The placeholder: a filled box with a dashed edge and the unmatched name, or "?" when
            // there is none.
            out.Rect(center, worldSize, angle, fill);
            out.RectOutline(center, worldSize, angle, Contrast(fill), 1.0f, true);
            out.WorldText(center, sprite.empty() ? "?" : sprite, Contrast(fill), 11.0f);
            break;
    }
    // After the switch, so the label lies over the shape.
    if (!label.empty()) out.WorldText(center, label, Contrast(fill), 13.0f);
}

}  // namespace kep
