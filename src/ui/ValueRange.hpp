#pragma once
// The value-in-a-range arithmetic and fill layout shared by Slider and ProgressBar.
//
// A value is kept inside the range between min and max (in whichever order they were given), rounded
// first when only whole numbers are allowed. NaN is refused: the old value stays. The fill is a child
// RectTransform whose anchors the control sets so that it covers the given fraction of its parent
// from the start edge; a handle is pinned at that fraction.
#include "engine/Vec.hpp"
#include "ui/UiRect.hpp"

namespace kep {

class RectTransform;

enum class FillDirection { LeftToRight, RightToLeft, TopToBottom, BottomToTop };

namespace ui_detail {

[[nodiscard]] float ClampToRange(float value, float min, float max, bool wholeNumbers);
// Where value lies from min (0) to max (1); 0 for an empty range.
[[nodiscard]] float Normalized(float value, float min, float max);
[[nodiscard]] float FromNormalized(float t, float min, float max);
void LayoutFill(RectTransform* fill, FillDirection direction, float t);
void LayoutHandle(RectTransform* handle, FillDirection direction, float t);
// The fraction of the rect at a screen point, along the direction, clamped to 0..1.
[[nodiscard]] float FractionAt(const UiRect& rect, Vec2 point, FillDirection direction);

}  // namespace ui_detail
}  // namespace kep
