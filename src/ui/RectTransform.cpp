/*
 * Turns anchors, pivot and offsets into rectangles by walking up the hierarchy. CanvasSpaceRectOf
 * first gets the parent's rectangle, recursing until a Canvas or the root ends the walk;
 * LayoutParentRect may swap in a safe-area band, and RectIn applies the element's own fields.
 * Scaling to pixels comes last, in ScreenRectOf.
 */
#include "ui/RectTransform.hpp"

#include "engine/SceneObject.hpp"
#include "ui/Canvas.hpp"
#include "ui/SafeArea.hpp"

namespace kep {
namespace {

constexpr UiRect kNoCanvasRect{0.0f, 0.0f, 1280.0f, 720.0f};

UiRect ParentRectOf(const SceneObject& object) {
    const SceneObject* parent = object.Parent();
    return parent ? RectTransform::CanvasSpaceRectOf(*parent) : kNoCanvasRect;
}

float ScaleOf(const SceneObject& object) {
    const Canvas* canvas = Canvas::Of(object);
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

}  // namespace

UiRect RectTransform::RectIn(const UiRect& parent) const {
    const Vec2 areaMin{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    const Vec2 areaMax{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    const Vec2 size{areaMax.x - areaMin.x + sizeDelta.x, areaMax.y - areaMin.y + sizeDelta.y};
    const Vec2 pivotPoint{areaMin.x + (areaMax.x - areaMin.x) * pivot.x + anchoredPosition.x,
                          areaMin.y + (areaMax.y - areaMin.y) * pivot.y + anchoredPosition.y};
    // With centred anchors and pivot and a sizeDelta of 100x50 in a 1280x720 parent, the pivot
    // point is (640, 360) and the rectangle {590, 335, 100, 50}.
    return {pivotPoint.x - pivot.x * size.x, pivotPoint.y - pivot.y * size.y, size.x, size.y};
}

UiRect RectTransform::CanvasSpaceRect() const {
    return CanvasSpaceRectOf(GetObject());
}

UiRect RectTransform::Rect() const {
    return ScreenRectOf(GetObject());
}

bool RectTransform::Contains(Vec2 screenPoint) const {
    return Rect().Contains(screenPoint);
}

void RectTransform::SetScreenPosition(Vec2 screenPoint) {
    const Vec2 target = screenPoint / ScaleOf(GetObject());
    const UiRect rect = CanvasSpaceRect();
    const Vec2 pivotNow{rect.x + pivot.x * rect.width, rect.y + pivot.y * rect.height};
    // Size does not depend on anchoredPosition, so adding the difference moves the pivot by
    // exactly that much, whatever the anchors are.
    anchoredPosition += target - pivotNow;
}

void RectTransform::Stretch() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    anchoredPosition = {0.0f, 0.0f};
    sizeDelta = {0.0f, 0.0f};
}

Canvas* RectTransform::GetCanvas() const {
    return Canvas::Of(GetObject());
}

UiRect RectTransform::CanvasSpaceRectOf(const SceneObject& object) {
    // A canvas covers the whole canvas whatever its own RectTransform says.
    if (const auto* canvas = object.GetComponent<Canvas>()) return canvas->CanvasRect();
    // The band replaces the parent's rectangle before the element's own fields apply, so an
    // anchored object without a RectTransform covers the whole band.
    const UiRect parent = LayoutParentRect(object, ParentRectOf(object));
    if (const auto* rect = object.GetComponent<RectTransform>()) return rect->RectIn(parent);
    return parent;
}

UiRect RectTransform::ScreenRectOf(const SceneObject& object) {
    return CanvasSpaceRectOf(object).Scaled(ScaleOf(object));
}

}  // namespace kep
