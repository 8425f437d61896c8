/*
 * Shared arithmetic for controls that show a value within a range: it clamps values, converts them
 * to fractions and back, and anchors fill and handle rectangles by fraction. FractionAt goes the
 * other way from LayoutHandle, turning a point into a fraction for the same direction.
 */
#include "ui/ValueRange.hpp"

#include <algorithm>

#include "engine/MathUtil.hpp"
#include "ui/RectTransform.hpp"

namespace kep::ui_detail {

float ClampToRange(float value, float min, float max, bool wholeNumbers) {
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    if (wholeNumbers) value = RoundHalfToEven(value);
    return Clamp(value, std::min(min, max), std::max(min, max));
}

float Normalized(float value, float min, float max) {
    // Avoids dividing by zero on an empty range. A reversed range works: 8 between 10 and 0 gives
    // -2 / -10 = 0.2.
    if (min == max) return 0.0f;
    return Clamp01((value - min) / (max - min));
}

float FromNormalized(float t, float min, float max) {
    return min + (max - min) * Clamp01(t);
}

// Only the anchors on the fill axis change. RightToLeft at 0.25 spans 0.75 to 1.
void LayoutFill(RectTransform* fill, FillDirection direction, float t) {
    if (!fill) return;
    t = Clamp01(t);
    switch (direction) {
        case FillDirection::LeftToRight:
            fill->anchorMin.x = 0.0f;
            fill->anchorMax.x = t;
            break;
        case FillDirection::RightToLeft:
            fill->anchorMin.x = 1.0f - t;
            fill->anchorMax.x = 1.0f;
            break;
        case FillDirection::TopToBottom:
            fill->anchorMin.y = 0.0f;
            fill->anchorMax.y = t;
            break;
        case FillDirection::BottomToTop:
            fill->anchorMin.y = 1.0f - t;
            fill->anchorMax.y = 1.0f;
            break;
    }
}

// Both anchors meet at one point, where a fill's anchors span from its starting edge.
void LayoutHandle(RectTransform* handle, FillDirection direction, float t) {
    if (!handle) return;
    t = Clamp01(t);
    switch (direction) {
        case FillDirection::LeftToRight:
            handle->anchorMin.x = handle->anchorMax.x = t;
            break;
        case FillDirection::RightToLeft:
            handle->anchorMin.x = handle->anchorMax.x = 1.0f - t;
            break;
        case FillDirection::TopToBottom:
            handle->anchorMin.y = handle->anchorMax.y = t;
            break;
        case FillDirection::BottomToTop:
            handle->anchorMin.y = handle->anchorMax.y = 1.0f - t;
            break;
    }
}

// With x 100 and width 200, a point at 150 gives 0.25, or 0.75 for RightToLeft.
float FractionAt(const UiRect& rect, Vec2 point, FillDirection direction) {
    switch (direction) {
        case FillDirection::LeftToRight:
            return InverseLerp(rect.x, rect.x + rect.width, point.x);
        case FillDirection::RightToLeft:
            return 1.0f - InverseLerp(rect.x, rect.x + rect.width, point.x);
        case FillDirection::TopToBottom:
            return InverseLerp(rect.y, rect.y + rect.height, point.y);
        case FillDirection::BottomToTop:
            return 1.0f - InverseLerp(rect.y, rect.y + rect.height, point.y);
    }
    return 0.0f;
}

}  // namespace kep::ui_detail
