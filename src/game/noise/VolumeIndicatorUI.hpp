#pragma once
// The player's enemy-proximity indicator: the nearest enemy's movement volume (0 to 1), shown on a
// slider on the same object when there is one (without its change event: showing a value is not
// the player changing it).
#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Slider;

class VolumeIndicatorUI : public Behaviour {
  public:
    // The slider's value; set as given, no clamping.
    float sliderValue = 0.0f;

    void UpdateIndicatorUI(float volume);
    [[nodiscard]] float SliderValue() const { return sliderValue; }

    // Linear re-mapping of value, clamped into originalMin..originalMax first. An empty original
    // range maps everything to newMin.
    [[nodiscard]] float MapValue(float value, float originalMin, float originalMax, float newMin,
                                 float newMax) const;
    // A 0-to-1 volume as a level from 1 to 5 (halves round to the even neighbour).
    [[nodiscard]] int MapFloatToInt(float value) const;

    void Start() override;

    static void Reflect(TypeBuilder<VolumeIndicatorUI>& t);

  private:
    Ref<Slider> _slider;  // on the same object, taken at start
};

}  // namespace kep
