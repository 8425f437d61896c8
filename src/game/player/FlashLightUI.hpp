#pragma once
// The HUD's battery bar and light indicator, fed by "OnFlashLightUpdated" on the event bus while
// enabled. Either target may be missing; each update checks its own.
#include <string_view>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class ProgressBar;

class FlashLightUI : public Behaviour {
  public:
    // Display-only, like the stamina bar.
    Ref<ProgressBar> sliderBar;
    // Shown while the light is on.
    Ref<SceneObject> ON_StateIndicator;

    void UpdateUI(float currentCharge);
    void UpdateUI(float currentCharge, float maxCharge);
    void SwitchState(bool onState);

    // The bus listeners; each acts on "OnFlashLightUpdated" only.
    void GameEvent(std::string_view eventName, float currentCharge, float maxCharge);
    void GameEvent(std::string_view eventName, float currentCharge);
    void GameEvent(std::string_view eventName, bool lightState);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<FlashLightUI>& t);
};

}  // namespace kep
