#pragma once
// The root of a user-interface tree, drawn over the game in screen space. Everything below the
// canvas object is laid out in canvas units: the canvas is referenceResolution units large on a
// screen of that many pixels; on another screen it scales uniformly by ScaleFactor() (the smaller of
// the two ratios, so a layout made for the reference always fits) and grows along the other axis, so
// elements anchored to an edge stay on that edge.
//
// Canvases draw in sortingOrder (higher on top); equal orders draw in the order they were enabled.
// A Canvas below another canvas starts a tree of its own, with its own order, covering the screen;
// disabling a canvas hides its tree.
// With ScreenSpaceCamera, worldCamera and planeDistance say where screen points meet the world
// (pointer positions converted by that camera); layout and hit tests are the same in both modes.
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Vec.hpp"
#include "ui/UiRect.hpp"

namespace kep {

template <class T>
class TypeBuilder;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Behaviour {
  public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Vec2 referenceResolution{1280.0f, 720.0f};
    int sortingOrder = 0;
    Ref<SceneObject> worldCamera;  // the camera's object, for ScreenSpaceCamera
    float planeDistance = 100.0f;

    // Screen pixels per canvas unit. 1 on a screen of the reference size; a zero-sized screen
    // (a minimised window) or a bad reference lays out at the reference size.
    [[nodiscard]] float ScaleFactor() const;
    // Canvas units.
    [[nodiscard]] Vec2 Size() const;
    [[nodiscard]] UiRect CanvasRect() const { return {0.0f, 0.0f, Size().x, Size().y}; }
    [[nodiscard]] Vec2 ScreenToCanvas(Vec2 screenPoint) const { return screenPoint / ScaleFactor(); }
    [[nodiscard]] Vec2 CanvasToScreen(Vec2 canvasPoint) const { return canvasPoint * ScaleFactor(); }
    // The nearest canvas at or above `object`, enabled or not: the tree the object belongs to (a
    // disabled canvas hides its tree). Null outside every canvas.
    [[nodiscard]] static Canvas* Of(const SceneObject& object);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Canvas>& t);
};

}  // namespace kep
