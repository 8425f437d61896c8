#pragma once
// The consent question: may adverts be personalised? Asked on the first run (while the player has
// not answered yet and the services are switched on); the answer is kept in the settings store and
// handed to the adverts service at every later start, so the player is asked once.
#include <string_view>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "mobile/MobileServices.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class CanvasGroup;

class GDPRPopupUI : public Behaviour {
  public:
    static void Reflect(TypeBuilder<GDPRPopupUI>& t);

    // Settings-store key of the answer: 1 personalised, 0 not; absent until the player confirms.
    static constexpr std::string_view ConsentKey = "AdvertConsent";

    Ref<CanvasGroup> displayCanvas;
    bool showBannerAD = false;
    mobile::BannerType bannerType = mobile::BannerType::Banner;
    bool showPersonalizedADs = false;

    void ShowPopupDisplay();
    void HidePopupDisplay();
    void ShowPersonalizedADs() { showPersonalizedADs = true; }
    void ShowNonPersonalizedADs() { showPersonalizedADs = false; }
    void ConfirmSettings();
    void ShowBannerADs();
    void ShowSmartBanner();
    void ShowBanner();
    void HideBanner();

    [[nodiscard]] bool Showing() const;

    void Start() override;

  private:
    [[nodiscard]] mobile::IAdvertsService& Adverts();
};

}  // namespace kep
