/*
 * Converts between screen pixels and canvas units from the event system's screen size, and adds
 * the canvas to that system while it is enabled.
 */
#include "ui/Canvas.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep {

float Canvas::ScaleFactor() const {
    // The negated comparisons also catch NaN, which would pass a plain <= 0 test.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f)) return 1.0f;
    const auto* events = GetRuntime().GetService<UIEventSystem>();
    const Vec2 screen = events ? events->ScreenSize() : referenceResolution;
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return 1.0f;
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

Vec2 Canvas::Size() const {
    const auto* events = GetRuntime().GetService<UIEventSystem>();
    const Vec2 screen = events ? events->ScreenSize() : referenceResolution;
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return referenceResolution;
    // A 2560 by 720 screen with a 1280 by 720 reference scales by min(2, 1) = 1, so the canvas is
    // 2560 by 720 units.
    return screen / ScaleFactor();
}

Canvas* Canvas::Of(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (auto* canvas = o->GetComponent<Canvas>()) return canvas;
    return nullptr;
}

void Canvas::OnEnable() {
    UIEventSystem::Of(GetRuntime()).AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (auto* events = GetRuntime().GetService<UIEventSystem>()) events->RemoveCanvas(*this);
}

}  // namespace kep
