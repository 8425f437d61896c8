#pragma once
// An orthographic camera looking down on the x-y plane from its object's position. The view is
// shows 2 × `orthographicSize` world units along the screen's shorter side, centred in the world's
// viewport (the screen less the HUD's bands, SafeArea) and cut to it; screen coordinates are pixels
// from the top-left corner, y down.
#include "engine/Component.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;

// The mapping of one frame between world units and screen pixels.
struct ViewTransform {
    Vec2 center;                 // world point at the middle of the viewport
    float orthographicSize = 5;  // half the screen's shorter side, world units
    Vec2 screenSize{960, 540};   // pixels
    // Where the world is drawn, pixels; an empty size means the whole screen.
    Vec2 viewportMin{0.0f, 0.0f};
    Vec2 viewportSize{0.0f, 0.0f};

    [[nodiscard]] float PixelsPerUnit() const;
    [[nodiscard]] Vec2 WorldToScreen(Vec2 world) const;
    [[nodiscard]] Vec2 ScreenToWorld(Vec2 screen) const;
    [[nodiscard]] Vec2 ViewportMin() const { return HasViewport() ? viewportMin : Vec2{0.0f, 0.0f}; }
    [[nodiscard]] Vec2 ViewportSize() const { return HasViewport() ? viewportSize : screenSize; }
    // The world box the viewport shows.
    [[nodiscard]] Vec2 WorldMin() const {
        return ScreenToWorld({ViewportMin().x, ViewportMin().y + ViewportSize().y});
    }
    [[nodiscard]] Vec2 WorldMax() const {
        return ScreenToWorld({ViewportMin().x + ViewportSize().x, ViewportMin().y});
    }

  private:
    [[nodiscard]] bool HasViewport() const { return viewportSize.x > 0.0f && viewportSize.y > 0.0f; }
};

class Camera : public Behaviour {
  public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0.10f, 0.11f, 0.14f, 1.0f};

    static void Reflect(TypeBuilder<Camera>& t);

    // On a screen of that size, in the runtime's world viewport.
    [[nodiscard]] ViewTransform View(Vec2 screenSize) const;
    // z of the results and arguments is carried through (a canvas's plane distance).
    [[nodiscard]] Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;
    [[nodiscard]] Vec3 ScreenToWorldPoint(Vec3 screen, Vec2 screenSize) const;

    // The enabled camera on an active object tagged "MainCamera", else the first enabled camera in
    // scene order; null when there is none.
    [[nodiscard]] static Camera* Main(const Runtime& runtime);
};

}  // namespace kep
