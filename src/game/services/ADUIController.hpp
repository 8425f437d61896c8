#pragma once
// The advert pop-ups: the break-time notice before an interstitial and the no-network notice with
// its retry button. Shown: opaque and catching input; hidden: the opposite.
#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class CanvasGroup;

class ADUIController : public Behaviour {
  public:
    static void Reflect(TypeBuilder<ADUIController>& t);

    Ref<CanvasGroup> breakTimePopup;
    Ref<CanvasGroup> internetConnectivityPopup;

    void ShowBreakTimePopup();
    void HideBreakTimePopup();
    void ShowInternetConnectivityPopup();
    void HideInternetConnectivityPopup();
    [[nodiscard]] bool BreakTimePopupShown() const;
    [[nodiscard]] bool InternetConnectivityPopupShown() const;

    // Buttons: ask the advert manager for an interstitial, or to try the network again.
    void PlayInterstitial();
    void RetryInternetConnection();
};

}  // namespace kep
