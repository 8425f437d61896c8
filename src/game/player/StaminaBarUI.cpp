/*
 * Passes stamina values on to a progress bar and does nothing while none is assigned. The
 * one-argument form keeps the bar's current range, so a changed maximum needs the two-argument
 * form.
 */
#include "game/player/StaminaBarUI.hpp"

#include "engine/TypeRegistry.hpp"
#include "ui/ProgressBar.hpp"

namespace kep {

void StaminaBarUI::UpdateUI(float currentStamina) {
    if (ProgressBar* bar = sliderBar.Get()) bar->SetValue(currentStamina);
}

void StaminaBarUI::UpdateUI(float currentStamina, float maxStamina) {
    ProgressBar* bar = sliderBar.Get();
    if (!bar) return;
    bar->SetMinValue(0.0f);
    bar->SetMaxValue(maxStamina);
    bar->SetValue(currentStamina);
}

void StaminaBarUI::Reflect(TypeBuilder<StaminaBarUI>& t) {
    t.Field("sliderBar", &StaminaBarUI::sliderBar);
}

}  // namespace kep
