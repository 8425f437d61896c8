#pragma once
// The player's enemy-proximity indicator. Until the UI layer gives it a look it is a model: it
// holds the value its slider would show (0 to 1, the nearest enemy's movement volume).
#include "engine/Component.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class VolumeIndicatorUI : public Behaviour {
  public:
    // The slider's value; set as given, no clamping.
    float sliderValue = 0.0f;

    void UpdateIndicatorUI(float volume) { sliderValue = volume; }
    [[nodiscard]] float SliderValue() const { return sliderValue; }

    // Linear re-mapping of value, clamped into originalMin..originalMax first. An empty original
    // range maps everything to newMin.
    [[nodiscard]] float MapValue(float value, float originalMin, float originalMax, float newMin,
                                 float newMax) const;
    // A 0-to-1 volume as a level from 1 to 5 (halves round to the even neighbour).
    [[nodiscard]] int MapFloatToInt(float value) const;

    static void Reflect(TypeBuilder<VolumeIndicatorUI>& t);
};

}  // namespace kep
