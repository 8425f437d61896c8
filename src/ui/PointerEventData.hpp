#pragma once
// What pointer handlers are told. Positions are screen pixels, y-down (window coordinates); times are
// unscaled seconds, so double-clicks work while the game is paused.
#include "engine/Object.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Vec.hpp"

namespace kep {

class Graphic;
class Canvas;

// One element under a screen point.
struct RaycastResult {
    Ref<Graphic> graphic;
    Ref<SceneObject> object;  // the graphic's object
    Ref<Canvas> canvas;
    int sortingOrder = 0;  // of the canvas
    int drawIndex = 0;     // position in the canvas's draw order (higher is drawn later, on top)
    Vec2 screenPosition;

    [[nodiscard]] bool IsValid() const { return static_cast<bool>(object); }
};

class PointerEventData {
  public:
    Vec2 position;       // where the pointer is now
    Vec2 delta;          // since the previous pointer event
    Vec2 pressPosition;  // where the current press began
    bool pressed = false;
    bool dragging = false;
    // A press that has not turned into a drag; a release over the pressed object then clicks.
    bool eligibleForClick = false;
    // Presses on the same object less than UIEventSystem::multiClickTime apart count up: 2 is a
    // double-click. Set when the press begins.
    int clickCount = 0;
    double clickTime = 0.0;  // unscaled time of the last press

    RaycastResult pointerCurrentRaycast;  // topmost element under the pointer now
    RaycastResult pointerPressRaycast;    // topmost element under the pointer when pressed
    Ref<SceneObject> pointerEnter;        // the hovered element
    Ref<SceneObject> pointerPress;        // the object that took the press
    Ref<SceneObject> rawPointerPress;     // the element hit by the press, handler or not
    Ref<SceneObject> pointerDrag;         // the object that takes drag events
};

}  // namespace kep
