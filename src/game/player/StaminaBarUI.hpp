#pragma once
// The HUD's stamina bar: shows what CharacterStamina tells it on a display-only bar.
#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class ProgressBar;

class StaminaBarUI : public Behaviour {
  public:
    // A progress bar rather than a slider: the player must not be able to drag their stamina.
    Ref<ProgressBar> sliderBar;

    void UpdateUI(float currentStamina);
    // Maximum first, so the value is placed on the new range.
    void UpdateUI(float currentStamina, float maxStamina);

    static void Reflect(TypeBuilder<StaminaBarUI>& t);
};

}  // namespace kep
