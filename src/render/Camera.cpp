/*
 * Maps between world units and screen pixels, and picks the camera to use. Camera::View gathers
 * the object's position, the size and the safe-area viewport into a ViewTransform; the point
 * conversions build a fresh one on each call, so they follow the camera and viewport as they are
 * then.
 */
#include "render/Camera.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "ui/SafeArea.hpp"

namespace kep {

// By the shorter side, so a tall phone sees as much across as a wide one sees up and down, and the
// world keeps its size when HUD bands take part of the screen.
float ViewTransform::PixelsPerUnit() const {
    // Zero, negative and NaN sizes all fail the test and use the small floor, which avoids
    // dividing by zero. A 960 by 540 screen at size 5 gives 54 pixels per unit.
    const float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    return std::min(screenSize.x, screenSize.y) / (2.0f * size);
}

Vec2 ViewTransform::WorldToScreen(Vec2 world) const {
    const float ppu = PixelsPerUnit();
    const Vec2 middle = ViewportMin() + ViewportSize() * 0.5f;
    // World y goes up and screen y down, hence the minus. With the centre at the origin and a full
    // 960 by 540 viewport at size 5, world (1, 1) lands at (534, 216).
    return {middle.x + (world.x - center.x) * ppu, middle.y - (world.y - center.y) * ppu};
}

Vec2 ViewTransform::ScreenToWorld(Vec2 screen) const {
    const float ppu = PixelsPerUnit();
    const Vec2 middle = ViewportMin() + ViewportSize() * 0.5f;
    return {center.x + (screen.x - middle.x) / ppu, center.y - (screen.y - middle.y) / ppu};
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("backgroundColor", &Camera::backgroundColor);
}

ViewTransform Camera::View(Vec2 screenSize) const {
    const UiRect viewport = SafeArea::WorldViewportOf(GetRuntime(), screenSize);
    return {GetTransform().Position().xy(), orthographicSize, screenSize, viewport.Min(), viewport.Size()};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
    return Vec3{View(screenSize).WorldToScreen(world.xy()), world.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen, Vec2 screenSize) const {
    return Vec3{View(screenSize).ScreenToWorld(screen.xy()), screen.z};
}

Camera* Camera::Main(const Runtime& runtime) {
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    runtime.VisitObjects([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return true;
        for (const auto& c : o.Components()) {
            auto* camera = dynamic_cast<Camera*>(c.get());
            if (!camera || !camera->IsActiveAndEnabled()) continue;
            // Set once, so the earliest enabled camera met stays the fallback.
            if (!first) first = camera;
            if (o.CompareTag("MainCamera")) {
                tagged = camera;
                return false;
            }
        }
        return true;
    });
    return tagged ? tagged : first;
}

}  // namespace kep
