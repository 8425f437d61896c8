/*
 * Every write, whether from code, a range change or the pointer, ends in one private setter that
 * clamps the value, stores it, lays out the fill and handle, and notifies last, so listeners read
 * the new state. A pointer position first becomes a fraction along the control, then a value in
 * the range. NaN is dropped on the way in and leaves the slider as it was.
 */
#include "ui/Slider.hpp"

#include <cmath>

#include "ui/RectTransform.hpp"

namespace kep {

using namespace ui_detail;

void Slider::Set(float value, bool notify) {
    if (std::isnan(value)) return;
    const float clamped = ClampToRange(value, _minValue, _maxValue, _wholeNumbers);
    const bool changed = clamped != _value;
    _value = clamped;
    // Runs even when the value is unchanged, since a new minimum or maximum can move the handle
    // while the value stays put.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke();
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::SetMinValue(float value) {
    if (std::isnan(value)) return;
    _minValue = value;
    Set(_value, true);
}

void Slider::SetMaxValue(float value) {
    if (std::isnan(value)) return;
    _maxValue = value;
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool value) {
    _wholeNumbers = value;
    Set(_value, true);
}

float Slider::NormalizedValue() const {
    return Normalized(_value, _minValue, _maxValue);
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) return;
    Set(FromNormalized(t, _minValue, _maxValue), true);
}

void Slider::Awake() {
    // Scene data may hold a value outside its range; bring it in without telling anyone.
    Set(_value, false);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::SetFromPointer(Vec2 screenPoint) {
    SetNormalizedValue(FractionAt(RectTransform::ScreenRectOf(GetObject()), screenPoint, direction));
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    LayoutFill(fillRect.Get(), direction, t);
    LayoutHandle(handleRect.Get(), direction, t);
}

}  // namespace kep
