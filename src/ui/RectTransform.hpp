#pragma once
// Where a user-interface element sits, relative to its parent's rectangle. It lives beside the
// object's Transform, which UI layout ignores (only the hierarchy matters).
//
// All in canvas units, y-down (see UiRect). With the parent rectangle P:
//   anchor area = P.min + anchorMin * P.size  ..  P.min + anchorMax * P.size
//   size        = (anchorMax - anchorMin) * P.size + sizeDelta
//   pivot point = lerp(anchor area, pivot) + anchoredPosition
//   rect        = pivot point - pivot * size, with that size
// so equal anchors pin a fixed-size element to a point of the parent, and anchors 0..1 with a zero
// sizeDelta stretch it over the whole parent. The parent rectangle is the nearest ancestor's: its
// Canvas (the whole canvas) or its RectTransform; an object without a RectTransform covers its
// parent's rectangle exactly. Outside every canvas the parent is a 1280x720 screen at the origin.
#include "engine/Component.hpp"
#include "engine/Vec.hpp"
#include "ui/UiRect.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Canvas;

class RectTransform final : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};

    // On the screen, in pixels (canvas units times the canvas's scale factor): what is drawn and hit.
    [[nodiscard]] UiRect Rect() const;
    // In canvas units.
    [[nodiscard]] UiRect CanvasSpaceRect() const;
    // This element's rectangle for a given parent rectangle (canvas units).
    [[nodiscard]] UiRect RectIn(const UiRect& parent) const;
    // A screen point (pixels) inside Rect().
    [[nodiscard]] bool Contains(Vec2 screenPoint) const;

    // Moves anchoredPosition so that the pivot lands on the screen point (a dragged icon under the
    // pointer).
    void SetScreenPosition(Vec2 screenPoint);
    // Anchors, size and position so that the element covers its parent exactly.
    void Stretch();

    [[nodiscard]] Canvas* GetCanvas() const;

    static void Reflect(TypeBuilder<RectTransform>& t);

    // The rectangle (canvas units) that `object` lays out in: its own when it has a RectTransform or
    // a Canvas, else its parent's.
    [[nodiscard]] static UiRect CanvasSpaceRectOf(const SceneObject& object);
    // The same on the screen, in pixels.
    [[nodiscard]] static UiRect ScreenRectOf(const SceneObject& object);
};

}  // namespace kep
