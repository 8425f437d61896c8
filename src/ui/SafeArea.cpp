/*
 * Divides a canvas into edge bands and the world's viewport between them. BandRect does the
 * arithmetic in canvas units; WorldViewport scales the space left over to pixels, and
 * WorldViewportOf fits that to the size the caller draws at. LayoutParentRect hands the same bands
 * to element layout, so the HUD and the world share their edges.
 */
#include "ui/SafeArea.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "ui/Canvas.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep {
namespace {

// Bands deeper than the canvas would leave the world a negative size.
float Depth(float value, float room) {
    // The inner max keeps the upper bound from falling below zero, which std::clamp does not
    // allow.
    return std::clamp(value, 0.0f, std::max(room, 0.0f));
}

}  // namespace

void SafeArea::Reflect(TypeBuilder<SafeArea>& t) {
    t.Field("top", &SafeArea::top);
    t.Field("bottom", &SafeArea::bottom);
    t.Field("left", &SafeArea::left);
    t.Field("right", &SafeArea::right);
}

void SafeAreaAnchor::Reflect(TypeBuilder<SafeAreaAnchor>& t) {
    t.Field("band", &SafeAreaAnchor::band);
}

UiRect SafeArea::BandRect(SafeAreaBand band) const {
    const Canvas* canvas = Canvas::Of(GetObject());
    const Vec2 size = canvas ? canvas->Size() : Vec2{1280.0f, 720.0f};
    const float t = Depth(top, size.y);
    // Top is served first and bottom gets what remains: on a height of 720, depths of 500 and 400
    // become 500 and 220, leaving a middle of 0. Left and right share the width the same way.
    const float b = Depth(bottom, size.y - t);
    const float l = Depth(left, size.x);
    const float r = Depth(right, size.x - l);
    const float middle = size.y - t - b;
    switch (band) {
        case SafeAreaBand::Top: return {0.0f, 0.0f, size.x, t};
        case SafeAreaBand::Bottom: return {0.0f, size.y - b, size.x, b};
        case SafeAreaBand::Left: return {0.0f, t, l, middle};
        case SafeAreaBand::Right: return {size.x - r, t, r, middle};
    }
    return {};
}

UiRect SafeArea::WorldViewport() const {
    const Canvas* canvas = Canvas::Of(GetObject());
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const UiRect l = BandRect(SafeAreaBand::Left);
    const UiRect r = BandRect(SafeAreaBand::Right);
    // The side bands already span only the middle, so even at zero width they give the viewport's
    // top and height. The default depths on a 1280x720 canvas leave {0, 64, 1280, 568}.
    const UiRect viewport{l.x + l.width, l.y, r.x - (l.x + l.width), l.height};
    return viewport.Scaled(scale);
}

const SafeArea* SafeArea::Active(const Runtime& runtime) {
    const auto* events = runtime.GetService<UIEventSystem>();
    if (!events) return nullptr;
    for (Canvas* canvas : events->Canvases()) {
        const auto* area = canvas->GetObject().GetComponent<SafeArea>();
        if (area && area->IsActiveAndEnabled()) return area;
    }
    return nullptr;
}

UiRect SafeArea::WorldViewportOf(const Runtime& runtime, Vec2 screenPixels) {
    const SafeArea* area = Active(runtime);
    if (!area) return {0.0f, 0.0f, screenPixels.x, screenPixels.y};
    // The canvas lays out on the UI's screen; the painter's may differ by a frame during a resize.
    const UiRect v = area->WorldViewport();
    const auto* events = runtime.GetService<UIEventSystem>();
    const Vec2 ui = events ? events->ScreenSize() : screenPixels;
    // Written as negated comparisons so that NaN falls back to the whole screen too, and the
    // division below has a positive divisor.
    if (!(ui.x > 0.0f) || !(ui.y > 0.0f)) return {0.0f, 0.0f, screenPixels.x, screenPixels.y};
    const Vec2 k{screenPixels.x / ui.x, screenPixels.y / ui.y};
    return {v.x * k.x, v.y * k.y, v.width * k.x, v.height * k.y};
}

UiRect LayoutParentRect(const SceneObject& object, const UiRect& parentRect) {
    const auto* anchor = object.GetComponent<SafeAreaAnchor>();
    if (!anchor) return parentRect;
    const Canvas* canvas = Canvas::Of(object);
    const auto* area = canvas ? canvas->GetObject().GetComponent<SafeArea>() : nullptr;
    // A disabled safe area reserves no band, so its anchored elements return to their parent's
    // rectangle.
    return area && area->IsActiveAndEnabled() ? area->BandRect(anchor->band) : parentRect;
}

}  // namespace kep
