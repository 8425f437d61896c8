#pragma once
// Asks the rating service to prompt the player for a store rating. When the player rates, the own
// bus carries "RateUsComplete" (on EventTriggerByName), which the achievement tracker counts.
#include "engine/Component.hpp"
#include "mobile/MobileServices.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class RateUs : public Behaviour {
  public:
    static void Reflect(TypeBuilder<RateUs>& t);

    // One more event towards the prompt; shows it when the service says it may show now.
    void IncreasePopupEvent();
    // IncreasePopupEvent once a launch, however often the start screen opens.
    void CountLaunch();
    void ShowPopup();
    void ForceShowPopup();

    void OnEnable() override;
    void OnDisable() override;

  private:
    [[nodiscard]] mobile::IRatingService& Rating();
};

}  // namespace kep
