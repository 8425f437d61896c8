#pragma once
// A read-only bar: a value between minValue and maxValue (0 and 1 unless set), shown by laying out
// fillRect. See ValueRange.hpp for clamping.
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "ui/ValueRange.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class RectTransform;

class ProgressBar : public Behaviour {
  public:
    FillDirection direction = FillDirection::LeftToRight;
    Ref<RectTransform> fillRect;

    [[nodiscard]] float Value() const { return _value; }
    void SetValue(float value);
    [[nodiscard]] float MinValue() const { return _minValue; }
    [[nodiscard]] float MaxValue() const { return _maxValue; }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    [[nodiscard]] float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void Awake() override;

    static void Reflect(TypeBuilder<ProgressBar>& t);

  private:
    void Set(float value);

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 0.0f;
};

}  // namespace kep
