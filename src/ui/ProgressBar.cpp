/*
 * Keeps a bar's value in range; the setters and Awake all end in Set, which clamps and lays out
 * the fill, so writing direction or fillRect directly shows only after the next Set.
 */
#include "ui/ProgressBar.hpp"

#include <cmath>

#include "ui/RectTransform.hpp"

namespace kep {

using namespace ui_detail;

void ProgressBar::Set(float value) {
    if (std::isnan(value)) return;
    _value = ClampToRange(value, _minValue, _maxValue, false);
    LayoutFill(fillRect.Get(), direction, NormalizedValue());
}

void ProgressBar::SetValue(float value) {
    Set(value);
}

void ProgressBar::SetMinValue(float value) {
    if (std::isnan(value)) return;
    _minValue = value;
    // The current value may now lie outside the range, so it is clamped again.
    Set(_value);
}

void ProgressBar::SetMaxValue(float value) {
    if (std::isnan(value)) return;
    _maxValue = value;
    Set(_value);
}

float ProgressBar::NormalizedValue() const {
    return Normalized(_value, _minValue, _maxValue);
}

void ProgressBar::SetNormalizedValue(float t) {
    if (std::isnan(t)) return;
    Set(FromNormalized(t, _minValue, _maxValue));
}

void ProgressBar::Awake() {
    Set(_value);
}

}  // namespace kep
