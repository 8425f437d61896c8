/*
 * Feeds a progress bar from a weakly held durability component: Awake finds the progress bar, Bind
 * swaps the component and redraws at once, and Update redraws from then on.
 */
#include "game/items/composed/DurabilityBar.hpp"

#include <algorithm>

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/items/composed/DurabilityUseComponent.hpp"
#include "ui/ProgressBar.hpp"

namespace kep {

void DurabilityBar::Bind(const std::shared_ptr<const DurabilityUseComponent>& component) {
    Component = component;
    Refresh();
}

void DurabilityBar::Show(bool shown) { GetObject().SetActive(shown); }

float DurabilityBar::Fraction() const {
    const std::shared_ptr<const DurabilityUseComponent> component = Component.lock();
    return component ? std::clamp(component->Durability, 0.0f, 1.0f) : 0.0f;
}

void DurabilityBar::Awake() { _bar = GetObject().GetComponent<ProgressBar>(); }

void DurabilityBar::Update() { Refresh(); }

void DurabilityBar::Refresh() {
    ProgressBar* bar = _bar.Get();
    // Once the component is gone the bar keeps its last value instead of dropping to the 0
    // Fraction returns.
    if (!bar || Component.expired()) return;
    bar->SetNormalizedValue(Fraction());
}

void DurabilityBar::Reflect(TypeBuilder<DurabilityBar>&) {}

}  // namespace kep
