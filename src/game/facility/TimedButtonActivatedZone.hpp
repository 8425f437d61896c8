#pragma once
// A zone that must be started and then waited out before it works: the first press starts a
// countdown of `duration` seconds (shown on the slider), which runs on even after the player walks
// away; once it has run out the zone is unlocked and the next press activates it.
#include "engine/Object.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Slider;

class TimedButtonActivatedZone : public ButtonActivatedZone {
  public:
    static void Reflect(TypeBuilder<TimedButtonActivatedZone>& t);

    float duration = 0.0f;
    float currentDuration = 0.0f;  // seconds left; `duration` at start
    Ref<Slider> _sliderUI;
    bool unlocked = false;
    bool isActivating = false;

    // The activation step at once; for designer actions.
    void AllowActivation() { ActivateZone(); }
    void TriggerButtonAction() override;
    void Update() override;

  protected:
    void Initialization() override;

  private:
    void ShowSlider(bool shown);
};

}  // namespace kep
