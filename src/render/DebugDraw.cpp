/*
 * Draws diagnostic shapes in named overlays that can be switched on and off. Shapes take one of
 * two routes: those added outside Collect are kept in `_shapes` with an expiry, while those that
 * providers add during Collect go straight to the draw list. Add is the gate for both; it drops
 * shapes of overlays that are off and picks the route by whether `_immediate` is set. OnFrameStart
 * discards what has run out, and Collect draws the kept shapes before it calls the providers.
 */
#include "render/DebugDraw.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "physics/Collider2D.hpp"
#include "render/DrawList.hpp"

namespace kep {
namespace {

constexpr Color kLabelBackground{0.0f, 0.0f, 0.0f, 0.62f};
constexpr float kLineWidth = 2.0f;
constexpr float kLabelSize = 13.0f;

// Solid colliders solid green, triggers dashed cyan and named.
void DrawColliders(DebugDraw& draw, Runtime& runtime) {
    for (Collider2D* c : runtime.FindObjectsOfType<Collider2D>()) {
        if (!c->IsSimulated()) continue;
        const Transform& t = c->GetTransform();
        const Vec3 scale = t.LossyScale();
        const Vec2 center = t.TransformPoint(Vec3{c->offset}).xy();
        const ColliderShape2D shape = c->Shape();
        const Color color = c->isTrigger ? Color{0.3f, 0.9f, 1.0f, 0.9f} : Color{0.35f, 1.0f, 0.4f, 0.85f};
        if (shape.kind == ColliderShape2D::Kind::Box) {
            // Mirrored objects have a negative scale, so the absolute value keeps the drawn size
            // positive: a 1 by 2 box at scale (-2, 1) is drawn 2 by 2.
            const Vec2 size{std::abs(shape.size.x * scale.x), std::abs(shape.size.y * scale.y)};
            draw.Box("colliders", center, size, t.Rotation(), color, 0.0f, c->isTrigger);
        } else {
            // A circle stays round under uneven scale by taking the larger axis: radius 0.5 at
            // scale (3, 1) is drawn as 1.5.
            const float radius = shape.radius * std::max(std::abs(scale.x), std::abs(scale.y));
            draw.Circle("colliders", center, radius, color, 0.0f, false, c->isTrigger);
        }
        // Under the shape, where the zones overlay stacks its own label below this one.
        if (c->isTrigger)
            draw.Label("colliders", {center.x, c->Bounds().Min().y}, DebugDraw::LabelName(c->Name()), color, 0.0f,
                       {0.0f, 11.0f});
    }
}

}  // namespace

std::string DebugDraw::LabelName(std::string_view objectName) {
    // Repeated suffixes are stripped, so "Guard(Clone)(Clone)" becomes "Guard"; the size test
    // leaves a name that is nothing but the suffix as it is.
    constexpr std::string_view kClone = "(Clone)";
    while (objectName.size() > kClone.size() && objectName.ends_with(kClone)) objectName.remove_suffix(kClone.size());
    return std::string(objectName);
}

DebugDraw& DebugDraw::Of(Runtime& runtime) {
    // The collider provider is added only along with a new instance, so repeated calls do not
    // register it twice.
    if (auto* existing = runtime.GetService<DebugDraw>()) return *existing;
    auto& draw = runtime.AddService(std::make_unique<DebugDraw>());
    draw._runtime = &runtime;
    draw.AddProvider("colliders", DrawColliders);
    return draw;
}

const std::vector<std::string>& DebugDraw::OverlayNames() {
    static const std::vector<std::string> names{"colliders", "zones", "cones", "noise", "paths", "ai", "flow"};
    return names;
}

// Names apply from left to right: "zones,none,ai" leaves just ai, and in "all,cones" the second
// name adds nothing. Empty names are skipped, so an empty list succeeds with no overlays. On
// failure `out` still holds the names gathered before the unknown one.
bool DebugDraw::ParseOverlayList(std::string_view list, std::vector<std::string>& out, std::string& error) {
    out.clear();
    std::size_t start = 0;
    // A trailing comma leaves `start` equal to the size, which substr accepts and which yields an
    // empty name; after that `start` is past the size and the loop ends.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view name = list.substr(start, end - start);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (name == "all") {
            for (const std::string& n : OverlayNames())
                if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
        } else if (name == "none") {
            out.clear();
        } else if (!name.empty()) {
            const auto& known = OverlayNames();
            if (std::find(known.begin(), known.end(), name) == known.end()) {
                error = "unknown overlay '" + std::string(name) + "' (known: all, none";
                for (const std::string& n : known) error += ", " + n;
                error += ")";
                return false;
            }
            if (std::find(out.begin(), out.end(), name) == out.end()) out.emplace_back(name);
        }
        start = end + 1;
    }
    return true;
}

void DebugDraw::SetOverlay(std::string_view name, bool on) {
    auto it = std::find(_on.begin(), _on.end(), name);
    if (on && it == _on.end()) _on.emplace_back(name);
    if (!on && it != _on.end()) {
        _on.erase(it);
        // What was kept for it goes too, so switching back on shows fresh shapes only.
        std::erase_if(_shapes, [&](const Shape& s) { return s.overlay == name; });
    }
}

void DebugDraw::ToggleOverlay(std::string_view name) {
    SetOverlay(name, !IsOn(name));
}

void DebugDraw::SetAllOverlays(bool on) {
    // Switching everything on replaces the set, so a name outside OverlayNames that was on is
    // dropped.
    _on.clear();
    if (on) {
        _on = OverlayNames();
    } else {
        _shapes.clear();
    }
}

bool DebugDraw::IsOn(std::string_view name) const {
    return std::find(_on.begin(), _on.end(), name) != _on.end();
}

void DebugDraw::Add(std::string_view overlay, Shape shape, float seconds) {
    if (!IsOn(overlay)) return;
    // Set only while Collect runs the providers: their shapes are drawn at once and `seconds` has
    // no effect.
    if (_immediate) {
        Emit(shape, *_immediate);
        return;
    }
    shape.overlay = std::string(overlay);
    const Time* time = _runtime ? &_runtime->GetTime() : nullptr;
    // Negative durations count as zero, and unscaled time lets shapes run out at the same pace
    // whatever the time scale.
    shape.expires = (time ? time->unscaledTime : 0.0) + std::max(0.0f, seconds);
    shape.frame = time ? time->frameCount : 0;
    _shapes.push_back(std::move(shape));
}

DebugDraw::Shape DebugDraw::MakeShape(Kind kind, Color color, std::vector<Vec2> points) {
    Shape shape;
    shape.kind = kind;
    shape.color = color;
    shape.points = std::move(points);
    return shape;
}

void DebugDraw::Line(std::string_view overlay, Vec2 from, Vec2 to, Color color, float seconds, bool dashed) {
    Shape shape = MakeShape(Kind::Line, color, {from, to});
    shape.dashed = dashed;
    Add(overlay, std::move(shape), seconds);
}

void DebugDraw::Polyline(std::string_view overlay, std::span<const Vec2> points, Color color, float seconds,
                         bool dashed) {
    // The overlay is tested here as well as in Add so that the points are not copied when it is
    // off.
    if (points.size() < 2 || !IsOn(overlay)) return;
    Shape shape = MakeShape(Kind::Polyline, color, {points.begin(), points.end()});
    shape.dashed = dashed;
    Add(overlay, std::move(shape), seconds);
}

void DebugDraw::Circle(std::string_view overlay, Vec2 center, float radius, Color color, float seconds,
                       bool filled, bool dashed) {
    Shape shape = MakeShape(filled ? Kind::Disc : Kind::Circle, color, {center});
    shape.value = radius;
    shape.dashed = dashed;
    Add(overlay, std::move(shape), seconds);
}

void DebugDraw::Box(std::string_view overlay, Vec2 center, Vec2 size, float angleDegrees, Color color,
                    float seconds, bool dashed) {
    Shape shape = MakeShape(Kind::Box, color, {center, size});
    shape.value = angleDegrees;
    shape.dashed = dashed;
    Add(overlay, std::move(shape), seconds);
}

void DebugDraw::Polygon(std::string_view overlay, std::span<const Vec2> points, Color color, float seconds) {
    if (points.size() < 3 || !IsOn(overlay)) return;
    Add(overlay, MakeShape(Kind::Polygon, color, {points.begin(), points.end()}), seconds);
}

void DebugDraw::Label(std::string_view overlay, Vec2 at, std::string text, Color color, float seconds,
                      Vec2 offsetPx) {
    if (text.empty()) return;
    Shape shape = MakeShape(Kind::Label, color, {at, offsetPx});
    shape.text = std::move(text);
    Add(overlay, std::move(shape), seconds);
}

int DebugDraw::AddProvider(std::string overlay, Provider provider) {
    const int id = _nextProvider++;
    _providers.push_back({id, std::move(overlay), std::move(provider)});
    return id;
}

void DebugDraw::RemoveProvider(int id) {
    std::erase_if(_providers, [id](const ProviderEntry& p) { return p.id == id; });
}

// The meaning of `points` and `value` depends on the kind and must match what the adding methods
// store. A box holds its centre and size as two points and its angle in `value`; a circle or disc
// holds its centre and radius; a label holds its position and then its pixel offset.
void DebugDraw::Emit(const Shape& s, DrawList& out) {
    switch (s.kind) {
        case Kind::Line:
            out.Line(s.points[0], s.points[1], s.color, kLineWidth, s.dashed);
            break;
        case Kind::Polyline:
            out.Polyline(s.points, s.color, kLineWidth, s.dashed);
            break;
        case Kind::Circle:
            out.Ring(s.points[0], s.value, s.color, kLineWidth, s.dashed);
            break;
        case Kind::Disc:
            out.Circle(s.points[0], s.value, s.color);
            break;
        case Kind::Box:
            out.RectOutline(s.points[0], s.points[1], s.value, s.color, kLineWidth, s.dashed);
            break;
        case Kind::Polygon:
            out.Polygon(s.points, s.color);
            break;
        case Kind::Label:
            out.Text(s.points[0], s.text, s.color, kLabelSize, s.points[1], kLabelBackground);
            break;
    }
}

void DebugDraw::Collect(Runtime& runtime, DrawList& out) {
    _runtime = &runtime;
    out.BeginItem(0, 0);
    for (const Shape& s : _shapes) Emit(s, out);
    _immediate = &out;
    // A provider may add or remove providers; walk a copy of the ids.
    std::vector<int> ids;
    for (const ProviderEntry& p : _providers)
        if (IsOn(p.overlay)) ids.push_back(p.id);
    for (int id : ids) {
        auto it = std::find_if(_providers.begin(), _providers.end(),
                               [id](const ProviderEntry& p) { return p.id == id; });
        // Missing if an earlier provider in this pass removed it; one added during the pass waits
        // for the next Collect.
        if (it == _providers.end()) continue;
        // Called through a copy: a provider that removes itself would otherwise destroy the
        // function while it runs, and one that adds another could move the list's storage.
        Provider call = it->call;
        call(*this, runtime);
    }
    // The draw list belongs to the caller, so the pointer must not outlast this call; shapes added
    // later are kept again.
    _immediate = nullptr;
}

void DebugDraw::OnFrameStart(Runtime& runtime) {
    _runtime = &runtime;
    const Time& time = runtime.GetTime();
    // Both tests must pass. A shape added in frame 10 with zero seconds has already reached its
    // expiry, but the frame test keeps it until the start of frame 11; with one second it also
    // stays until the unscaled clock has moved on by that much.
    std::erase_if(
        _shapes, [&](const Shape& s) { return s.frame < time.frameCount && time.unscaledTime >= s.expires; });
}

}  // namespace kep
