/*
 * Keeps a volume value and mirrors it on an optional slider, with two helpers that convert values
 * to other scales.
 */
#include "game/noise/VolumeIndicatorUI.hpp"

#include "engine/MathUtil.hpp"
#include "engine/TypeRegistry.hpp"
#include "ui/Slider.hpp"

namespace kep {

void VolumeIndicatorUI::UpdateIndicatorUI(float volume) {
    sliderValue = volume;
    if (Slider* slider = _slider.Get()) slider->SetValueWithoutNotify(volume);
}

// A volume set before Start found no slider and was only stored, so it is shown now.
void VolumeIndicatorUI::Start() {
    _slider = GetComponent<Slider>();
    if (Slider* slider = _slider.Get()) slider->SetValueWithoutNotify(sliderValue);
}

float VolumeIndicatorUI::MapValue(float value, float originalMin, float originalMax, float newMin,
                                  float newMax) const {
    // Dividing by an empty range would hand NaN or infinity to the slider.
    if (originalMax == originalMin) return newMin;
    const float clamped = Clamp(value, originalMin, originalMax);
    // For example, 5 from 0..10 into 0..100 gives 0 + 0.5 * 100 = 50.
    return newMin + (clamped - originalMin) / (originalMax - originalMin) * (newMax - newMin);
}

int VolumeIndicatorUI::MapFloatToInt(float value) const {
    // For example, 0.5 gives 2 + 1 = 3, and 0.125 gives 0.5, rounded to 0, so level 1.
    return RoundToInt(Clamp01(value) * 4.0f) + 1;
}

void VolumeIndicatorUI::Reflect(TypeBuilder<VolumeIndicatorUI>& t) {
    t.Operation("UpdateIndicatorUI", &VolumeIndicatorUI::UpdateIndicatorUI);
}

}  // namespace kep
