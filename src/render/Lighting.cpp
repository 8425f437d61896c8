/*
 * Darkens the view and lets lights cut into that darkness. PaintLighting traces each active
 * light's outline once by raycasts, fills every active dark area into a painter layer, then
 * redraws the glow and cone there with lower alpha, clipped to that area. Once the layer has
 * ended, a coloured tint goes straight over the world. The same outlines serve the cones of all
 * areas and the tint, and the paint helpers share two scratch vectors that each one clears first.
 */
#include "render/Lighting.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Camera.hpp"
#include "render/DrawList.hpp"
#include "render/SdlPainter.hpp"

namespace kep {
namespace {

constexpr float kPi = 3.14159265358979f;
// Gaps between rays, not rays: 33 are cast. At the default 55 degrees they lie about 1.7 degrees
// apart, roughly 0.2 units at range 7, so an occluder narrower than that can slip between two.
constexpr int kConeRays = 32;
constexpr int kGlowSegments = 24;
// Where the cone's fall-off steepens, as a share of its range, and how dark it is there.
constexpr float kKnee = 0.7f;
constexpr float kKneeDark = 0.35f;
constexpr float kCentreDark = 0.04f;

// How dark the layer is at `distance` from a light of `range`, in a dark of alpha `darkness`.
float DarkAt(float distance, float range, float darkness) {
    // Dividing needs a range above zero; ConeOutline returns nothing for other lights, so they
    // never get here.
    const float t = std::clamp(distance / range, 0.0f, 1.0f);
    // Both slopes give kKneeDark at the knee, so there is no visible step. With range 7 and
    // darkness 0.9, distance 2.45 is t = 0.35, share 0.195 and alpha about 0.18; the knee at 4.9
    // gives 0.315 and the edge the full 0.9.
    const float share = t < kKnee ? kCentreDark + (kKneeDark - kCentreDark) * (t / kKnee)
                                  : kKneeDark + (1.0f - kKneeDark) * ((t - kKnee) / (1.0f - kKnee));
    return darkness * share;
}

// Lives for one PaintLighting call: the light is borrowed from the scene, and the outline is
// non-empty with the light's position first.
struct Lit {
    const ConeLight* light;
    std::vector<Vec2> outline;
};

// A disc of triangles round the light, cast without rays, so occluders do not stop it. Its rim has
// the alpha of the plain dark and so blends into it; at darkness 0.9 the middle is 0.405.
void PaintGlow(SdlPainter& painter, const ViewTransform& view, const ConeLight& light, Vec2 at,
               const DarkArea& dark, std::vector<Vec2>& points, std::vector<Color>& colors) {
    if (light.glowRadius <= 0.0f) return;
    points.clear();
    colors.clear();
    const Color inner = WithAlpha(dark.color, dark.darkness * 0.45f);
    const Color outer = WithAlpha(dark.color, dark.darkness);
    const Vec2 c = view.WorldToScreen(at);
    for (int i = 0; i < kGlowSegments; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / kGlowSegments;
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / kGlowSegments;
        // The circle is built in world units and then mapped, so it scales with the view.
        points.insert(points.end(), {c, view.WorldToScreen(at + Vec2{std::cos(a0), std::sin(a0)} * light.glowRadius),
                                     view.WorldToScreen(at + Vec2{std::cos(a1), std::sin(a1)} * light.glowRadius)});
        colors.insert(colors.end(), {inner, outer, outer});
    }
    painter.FillShadedTriangles(points, colors);
}

// The cone cut into the layer: a fan to the knee, then a band out to the edge.
void PaintCone(SdlPainter& painter, const ViewTransform& view, const Lit& lit, const DarkArea& dark,
               std::vector<Vec2>& points, std::vector<Color>& colors) {
    const ConeLight& light = *lit.light;
    const Vec2 origin = lit.outline.front();
    points.clear();
    colors.clear();
    auto alpha = [&](float d) { return WithAlpha(dark.color, DarkAt(d, light.range, dark.darkness)); };
    const Vec2 o = view.WorldToScreen(origin);
    // Point 0 is the apex, so wedges start at 1 and pair each edge point with the next: 33 edge
    // points make 32 wedges.
    for (std::size_t i = 1; i + 1 < lit.outline.size(); ++i) {
        const Vec2 e0 = lit.outline[i];
        const Vec2 e1 = lit.outline[i + 1];
        const float d0 = Length(e0 - origin);
        const float d1 = Length(e1 - origin);
        // A ray stopped short of the knee ends there: with range 7 and a hit at 3, k0 is 3 rather
        // than 4.9, the middle point falls on the edge point and the outer band shrinks to
        // nothing.
        const float k0 = std::min(d0, light.range * kKnee);
        const float k1 = std::min(d1, light.range * kKnee);
        // A ray that hits at distance zero would divide by zero, so its point stays at the origin.
        const Vec2 m0 = d0 > 0.0f ? origin + (e0 - origin) * (k0 / d0) : origin;
        const Vec2 m1 = d1 > 0.0f ? origin + (e1 - origin) * (k1 / d1) : origin;
        const Vec2 sm0 = view.WorldToScreen(m0);
        const Vec2 sm1 = view.WorldToScreen(m1);
        const Vec2 se0 = view.WorldToScreen(e0);
        const Vec2 se1 = view.WorldToScreen(e1);
        // One inner triangle, then the outer band as two. The colours below must keep the same
        // vertex order.
        points.insert(points.end(), {o, sm0, sm1, sm0, se0, se1, sm0, se1, sm1});
        colors.insert(colors.end(), {alpha(0.0f), alpha(k0), alpha(k1), alpha(k0), alpha(d0), alpha(d1), alpha(k0),
                                     alpha(d1), alpha(k1)});
    }
    painter.FillShadedTriangles(points, colors);
}

// The light's own colour over what it shows, fading out towards the edge.
void PaintTint(SdlPainter& painter, const ViewTransform& view, const Lit& lit, std::vector<Vec2>& points,
               std::vector<Color>& colors) {
    // Alpha falls in a straight line with distance: intensity 0.3 gives 0.15 halfway along the
    // range. A ray cut short by an occluder keeps the tint of its real distance.
    const ConeLight& light = *lit.light;
    if (light.intensity <= 0.0f) return;
    points.clear();
    colors.clear();
    const Vec2 origin = lit.outline.front();
    const Vec2 o = view.WorldToScreen(origin);
    auto tint = [&](Vec2 p) {
        const float t = std::clamp(Length(p - origin) / light.range, 0.0f, 1.0f);
        return WithAlpha(light.color, light.intensity * (1.0f - t));
    };
    for (std::size_t i = 1; i + 1 < lit.outline.size(); ++i) {
        points.insert(points.end(), {o, view.WorldToScreen(lit.outline[i]), view.WorldToScreen(lit.outline[i + 1])});
        colors.insert(colors.end(), {WithAlpha(light.color, light.intensity), tint(lit.outline[i]),
                                     tint(lit.outline[i + 1])});
    }
    painter.FillShadedTriangles(points, colors);
}

// Null means the whole view. Only the object's position counts, not its rotation.
std::optional<PixelRect> ScreenRect(const DarkArea& dark, const ViewTransform& view) {
    if (dark.size.x <= 0.0f || dark.size.y <= 0.0f) return std::nullopt;
    const Vec3 p = dark.GetObject().GetTransform().Position();
    const Vec2 center{p.x, p.y};
    const Vec2 a = view.WorldToScreen(center - dark.size * 0.5f);
    const Vec2 b = view.WorldToScreen(center + dark.size * 0.5f);
    // The view may flip an axis, so the corners are sorted to keep the width and height positive.
    const Vec2 min{std::min(a.x, b.x), std::min(a.y, b.y)};
    const Vec2 max{std::max(a.x, b.x), std::max(a.y, b.y)};
    return PixelRect{min, max - min};
}

}  // namespace

void DarkArea::Reflect(TypeBuilder<DarkArea>& t) {
    t.Field("size", &DarkArea::size);
    t.Field("darkness", &DarkArea::darkness);
    t.Field("color", &DarkArea::color);
}

void ConeLight::Reflect(TypeBuilder<ConeLight>& t) {
    t.Field("range", &ConeLight::range);
    t.Field("angle", &ConeLight::angle);
    t.Field("color", &ConeLight::color);
    t.Field("intensity", &ConeLight::intensity);
    t.Field("glowRadius", &ConeLight::glowRadius);
    t.Field("occluders", &ConeLight::occluders);
}

// Casts the rays from one side of the cone to the other, turning about the object's rotation. With
// facing 0 and angle 55 they run from -27.5 to 27.5 degrees, and ray 16 points straight ahead.
std::vector<Vec2> ConeOutline(Runtime& runtime, const ConeLight& light) {
    std::vector<Vec2> outline;
    if (light.range <= 0.0f || light.angle <= 0.0f) return outline;
    const Transform& transform = light.GetObject().GetTransform();
    const Vec3 p = transform.Position();
    const Vec2 origin{p.x, p.y};
    const float facing = transform.Rotation() * kPi / 180.0f;
    // Kept under a full turn so that the first and last rays do not coincide.
    const float half = std::min(light.angle, 359.0f) * 0.5f * kPi / 180.0f;
    PhysicsWorld& world = PhysicsWorld::Of(runtime);
    const QueryFilter filter{light.occluders, QueryTriggers::Ignore};
    outline.reserve(kConeRays + 2);
    outline.push_back(origin);
    for (int i = 0; i <= kConeRays; ++i) {
        const float a = facing - half + 2.0f * half * static_cast<float>(i) / kConeRays;
        const Vec2 dir{std::cos(a), std::sin(a)};
        float reach = light.range;
        if (std::optional<RaycastHit2D> hit = world.Raycast(origin, dir, light.range, filter))
            reach = std::min(reach, hit->distance);
        outline.push_back(origin + dir * reach);
    }
    return outline;
}

void PaintLighting(SdlPainter& painter, Runtime& runtime, const ViewTransform& view) {
    const std::vector<DarkArea*> areas = runtime.FindObjectsOfType<DarkArea>();
    // Leaves before any ray is cast when there is no dark to cut.
    if (areas.empty()) return;
    std::vector<Lit> lights;
    for (ConeLight* light : runtime.FindObjectsOfType<ConeLight>()) {
        if (!light->IsActiveAndEnabled()) continue;
        std::vector<Vec2> outline = ConeOutline(runtime, *light);
        if (!outline.empty()) lights.push_back({light, std::move(outline)});
    }
    std::vector<Vec2> points;
    std::vector<Color> colors;
    const bool layered = painter.BeginLayer();
    for (const DarkArea* dark : areas) {
        if (!dark->IsActiveAndEnabled()) continue;
        const std::optional<PixelRect> rect = ScreenRect(*dark, view);
        // Confines both the fill and the lights to this area; a null rect lifts the clip left by
        // the previous area.
        painter.SetClip(rect);
        if (rect)
            painter.FillRect(*rect, WithAlpha(dark->color, dark->darkness));
        else
            painter.FillRect({{0.0f, 0.0f}, view.screenSize}, WithAlpha(dark->color, dark->darkness));
        // Without a layer the lights could only darken further: the dark is drawn plain.
        if (!layered) continue;
        for (const Lit& lit : lights) {
            PaintGlow(painter, view, *lit.light, lit.outline.front(), *dark, points, colors);
            PaintCone(painter, view, lit, *dark, points, colors);
        }
    }
    // The last area's clip must not outlive the loop, or it would also cut the tints drawn below.
    painter.SetClip(std::nullopt);
    painter.EndLayer();
    // Drawn after the layer so the colour lies over the lit world instead of becoming part of the
    // dark.
    for (const Lit& lit : lights) PaintTint(painter, view, lit, points, colors);
}

}  // namespace kep
