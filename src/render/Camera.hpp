#pragma once
// An orthographic camera looking down on the x-y plane from its object's position. The view is
// 2 × `orthographicSize` world units tall and as wide as the screen's aspect makes it; screen
// coordinates are pixels from the top-left corner, y down.
#include "engine/Component.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;

// The mapping of one frame between world units and screen pixels.
struct ViewTransform {
    Vec2 center;                 // world point at the middle of the screen
    float orthographicSize = 5;  // half the view's height, world units
    Vec2 screenSize{960, 540};   // pixels

    [[nodiscard]] float PixelsPerUnit() const;
    [[nodiscard]] Vec2 WorldToScreen(Vec2 world) const;
    [[nodiscard]] Vec2 ScreenToWorld(Vec2 screen) const;
    // The world box the screen shows.
    [[nodiscard]] Vec2 WorldMin() const { return ScreenToWorld({0.0f, screenSize.y}); }
    [[nodiscard]] Vec2 WorldMax() const { return ScreenToWorld({screenSize.x, 0.0f}); }
};

class Camera : public Behaviour {
  public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0.10f, 0.11f, 0.14f, 1.0f};

    static void Reflect(TypeBuilder<Camera>& t);

    [[nodiscard]] ViewTransform View(Vec2 screenSize) const;
    // z of the results and arguments is carried through (a canvas's plane distance).
    [[nodiscard]] Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;
    [[nodiscard]] Vec3 ScreenToWorldPoint(Vec3 screen, Vec2 screenSize) const;

    // The enabled camera on an active object tagged "MainCamera", else the first enabled camera in
    // scene order; null when there is none.
    [[nodiscard]] static Camera* Main(const Runtime& runtime);
};

}  // namespace kep
