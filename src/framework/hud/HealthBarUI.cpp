/*
 * Copies the player's health range and value to the progress bar on each late update, with no
 * listener to register or remove.
 */
#include "framework/hud/HealthBarUI.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Health.hpp"
#include "ui/ProgressBar.hpp"

namespace kep {

void HealthBarUI::Reflect(TypeBuilder<HealthBarUI>&) {}

void HealthBarUI::LateUpdate() {
    ProgressBar* bar = GetComponent<ProgressBar>();
    if (!bar) return;
    // The tag search runs only while no health is held, and is retried each frame until one is
    // found.
    if (!_health) {
        if (SceneObject* player = GetRuntime().FindWithTag("Player")) _health = player->GetComponent<Health>();
        if (!_health) return;
    }
    bar->SetMinValue(0.0f);
    bar->SetMaxValue(_health->MaximumHealth);
    bar->SetValue(_health->CurrentHealth);
}

}  // namespace kep
