#pragma once
// A value between minValue and maxValue that the player can set by pressing or dragging along the
// control. Every change, by code or by the pointer, runs onValueChanged (read the new value with
// Value()); writes that do not change the value run nothing. See ValueRange.hpp for clamping.
#include "engine/Hook.hpp"
#include "ui/Selectable.hpp"
#include "ui/ValueRange.hpp"

namespace kep {

class RectTransform;

class Slider : public Selectable, public IDragHandler {
  public:
    FillDirection direction = FillDirection::LeftToRight;
    Ref<RectTransform> fillRect;    // optional: laid out to show the value
    Ref<RectTransform> handleRect;  // optional: pinned at the value
    Hook onValueChanged;

    [[nodiscard]] float Value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    [[nodiscard]] float MinValue() const { return _minValue; }
    [[nodiscard]] float MaxValue() const { return _maxValue; }
    // The value is clamped into the new range (notifying when that changes it).
    void SetMinValue(float value);
    void SetMaxValue(float value);
    [[nodiscard]] bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool value);
    [[nodiscard]] float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void Awake() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

    static void Reflect(TypeBuilder<Slider>& t);

  private:
    void Set(float value, bool notify);
    void SetFromPointer(Vec2 screenPoint);
    void UpdateVisuals();

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
};

}  // namespace kep
