/*
 * Collects one frame's world shapes as a flat list of commands and puts them in paint order.
 * BuildDrawList walks the scene, opens an item with a sort key for each renderer that is enabled,
 * and lets the renderer emit into it; the shape methods stamp that key on their commands through
 * Add. Corners of polygons and polylines go into one shared point array, and a command keeps only
 * an index range into it, so sorting moves commands without touching points. A key holds until the
 * next BeginItem, and Clear starts the list afresh.
 */
#include "render/DrawList.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "render/Renderer.hpp"
#include "render/SortingGroup.hpp"
#include "render/SortingLayers.hpp"

namespace kep {

void DrawList::Clear() {
    _commands.clear();
    _points.clear();
    // Shapes added before the first BeginItem carry this zero key, so a key left from the last
    // frame must not leak into them.
    _layer = 0;
    _order = 0;
    _sequence = 0;
}

void DrawList::BeginItem(int layer, int order) {
    _layer = layer;
    _order = order;
    ++_sequence;
}

// The reference points into _commands and dies when the next command is appended, so callers fill
// it in at once and don't keep it.
DrawCommand& DrawList::Add(DrawKind kind, Color color) {
    DrawCommand& c = _commands.emplace_back();
    c.kind = kind;
    c.color = color;
    c.layer = _layer;
    c.order = _order;
    c.sequence = _sequence;
    return c;
}

std::uint32_t DrawList::AddPoints(std::span<const Vec2> points) {
    // An index rather than a pointer, because the array may move as later shapes add their points.
    const auto first = static_cast<std::uint32_t>(_points.size());
    _points.insert(_points.end(), points.begin(), points.end());
    return first;
}

void DrawList::Rect(Vec2 center, Vec2 size, float angleDegrees, Color color) {
    DrawCommand& c = Add(DrawKind::Rect, color);
    c.position = center;
    c.size = size;
    c.angle = angleDegrees;
}

void DrawList::Tile(Vec2 center, Vec2 size, Color color, std::uint32_t look) {
    DrawCommand& c = Add(DrawKind::Tile, color);
    c.position = center;
    c.size = size;
    c.tileLook = look;
}

void DrawList::RectOutline(Vec2 center, Vec2 size, float angleDegrees, Color color, float thicknessPx,
                           bool dashed) {
    DrawCommand& c = Add(DrawKind::Rect, color);
    c.position = center;
    c.size = size;
    c.angle = angleDegrees;
    c.outline = true;
    c.thickness = thicknessPx;
    c.dashed = dashed;
}

void DrawList::Circle(Vec2 center, float radius, Color color) {
    DrawCommand& c = Add(DrawKind::Circle, color);
    c.position = center;
    c.radius = radius;
}

void DrawList::Ring(Vec2 center, float radius, Color color, float thicknessPx, bool dashed) {
    DrawCommand& c = Add(DrawKind::Ring, color);
    c.position = center;
    c.radius = radius;
    c.thickness = thicknessPx;
    c.dashed = dashed;
}

void DrawList::Polygon(std::span<const Vec2> points, Color color) {
    if (points.size() < 3) return;
    const std::uint32_t first = AddPoints(points);
    DrawCommand& c = Add(DrawKind::Polygon, color);
    c.firstPoint = first;
    c.pointCount = static_cast<std::uint32_t>(points.size());
}

void DrawList::PolygonOutline(std::span<const Vec2> points, Color color, float thicknessPx, bool dashed) {
    if (points.size() < 2) return;
    const std::uint32_t first = AddPoints(points);
    DrawCommand& c = Add(DrawKind::Polyline, color);
    c.firstPoint = first;
    c.pointCount = static_cast<std::uint32_t>(points.size());
    c.thickness = thicknessPx;
    c.dashed = dashed;
    c.closed = true;
}

void DrawList::Polyline(std::span<const Vec2> points, Color color, float thicknessPx, bool dashed) {
    if (points.size() < 2) return;
    const std::uint32_t first = AddPoints(points);
    DrawCommand& c = Add(DrawKind::Polyline, color);
    c.firstPoint = first;
    c.pointCount = static_cast<std::uint32_t>(points.size());
    c.thickness = thicknessPx;
    c.dashed = dashed;
}

void DrawList::Line(Vec2 from, Vec2 to, Color color, float thicknessPx, bool dashed) {
    DrawCommand& c = Add(DrawKind::Line, color);
    c.position = from;
    // For a line, size holds the end point in world units, not an extent.
    c.size = to;
    c.thickness = thicknessPx;
    c.dashed = dashed;
}

void DrawList::Text(Vec2 anchor, std::string text, Color color, float sizePx, Vec2 offsetPx,
                    Color background) {
    if (text.empty()) return;
    DrawCommand& c = Add(DrawKind::Text, color);
    c.position = anchor;
    // For text, size holds the shift in pixels, while position stays in world units.
    c.size = offsetPx;
    c.text = std::move(text);
    c.textSize = sizePx;
    c.background = background;
}

void DrawList::WorldText(Vec2 anchor, std::string text, Color color, float sizePx, Vec2 offsetPx,
                         Color background) {
    // Text adds nothing for an empty string, so without this check the flag below would land on an
    // earlier command, or on none at all in an empty list.
    if (text.empty()) return;
    Text(anchor, std::move(text), color, sizePx, offsetPx, background);
    _commands.back().worldText = true;
}

void DrawList::Sort() {
    // Commands of one item share all three keys, so only a stable sort keeps a renderer's own
    // order, such as a fill before its outline.
    std::stable_sort(_commands.begin(), _commands.end(), [](const DrawCommand& a, const DrawCommand& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });
}

void BuildDrawList(const Runtime& runtime, DrawList& out) {
    out.Clear();
    runtime.VisitObjects([&](SceneObject& object) {
        if (!object.ActiveInHierarchy()) return true;
        for (const auto& component : object.Components()) {
            auto* renderer = dynamic_cast<Renderer*>(component.get());
            if (!renderer || !renderer->IsActiveAndEnabled()) continue;
            const SortingGroup* group = renderer->GetComponentInParent<SortingGroup>();
            // A disabled group counts as no group, and the renderer's own layer and order apply
            // again. Under an active one they are ignored: with group order 3, a renderer of order
            // 7 sorts at 3.
            if (group && !group->IsActiveAndEnabled()) group = nullptr;
            if (group)
                out.BeginItem(SortingLayers::SortIndex(group->sortingLayerName), group->sortingOrder);
            else
                out.BeginItem(SortingLayers::SortIndex(renderer->sortingLayerName), renderer->sortingOrder);
            renderer->Emit(out);
        }
        return true;
    });
    out.Sort();
}

Color Shade(Color c, float amount) {
    // The amount is clamped to 1 either way. A channel of 0.2 becomes 0.1 at amount 0.5, and 0.2 +
    // 0.8 * 0.25 = 0.4 at amount -0.25.
    if (amount >= 0.0f) {
        const float k = 1.0f - std::min(amount, 1.0f);
        return {c.r * k, c.g * k, c.b * k, c.a};
    }
    const float k = std::min(-amount, 1.0f);
    return {c.r + (1.0f - c.r) * k, c.g + (1.0f - c.g) * k, c.b + (1.0f - c.b) * k, c.a};
}

}  // namespace kep
