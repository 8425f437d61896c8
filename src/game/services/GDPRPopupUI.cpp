/*
 * Carries the player's advert consent from the pop-up to the adverts service and the settings
 * store. Start either applies a stored answer or decides whether to show the question; the two
 * choice methods only set a flag, and ConfirmSettings acts on it. The banner methods go straight
 * to the service.
 */
#include "game/services/GDPRPopupUI.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/services/ADManager.hpp"
#include "mobile/OfflineServices.hpp"
#include "ui/CanvasGroup.hpp"

namespace kep {

void GDPRPopupUI::Reflect(TypeBuilder<GDPRPopupUI>& t) {
    t.Field("displayCanvas", &GDPRPopupUI::displayCanvas);
    t.Field("showBannerAD", &GDPRPopupUI::showBannerAD);
    t.Field("bannerType", &GDPRPopupUI::bannerType);
    t.Operation("ShowPopupDisplay", &GDPRPopupUI::ShowPopupDisplay);
    t.Operation("HidePopupDisplay", &GDPRPopupUI::HidePopupDisplay);
    t.Operation("ShowPersonalizedADs", &GDPRPopupUI::ShowPersonalizedADs);
    t.Operation("ShowNonPersonalizedADs", &GDPRPopupUI::ShowNonPersonalizedADs);
    t.Operation("ConfirmSettings", &GDPRPopupUI::ConfirmSettings);
    t.Operation("ShowBannerADs", &GDPRPopupUI::ShowBannerADs);
    t.Operation("ShowSmartBanner", &GDPRPopupUI::ShowSmartBanner);
    t.Operation("ShowBanner", &GDPRPopupUI::ShowBanner);
    t.Operation("HideBanner", &GDPRPopupUI::HideBanner);
}

mobile::IAdvertsService& GDPRPopupUI::Adverts() { return mobile::MobileServices::Of(GetRuntime()).Adverts(); }

void GDPRPopupUI::Start() {
    Prefs& prefs = GetRuntime().GetPrefs();
    // The key's presence is tested, not its value, because a stored 0 is an answer too; a stored
    // value other than 1 counts as not personalised.
    if (prefs.HasKey(ConsentKey)) {
        // Answered on an earlier run: respected without asking again.
        Adverts().SetUserConsent(prefs.GetInt(ConsentKey, 0) == 1);
        if (showBannerAD) ShowBannerADs();
        HidePopupDisplay();
        return;
    }
    // With the key absent the services count as switched off, and the question stays hidden.
    if (prefs.GetInt(mobile::kServicesEnabledKey, 0) == 1)
        ShowPopupDisplay();
    else
        HidePopupDisplay();
}

void GDPRPopupUI::ShowPopupDisplay() {
    if (CanvasGroup* g = displayCanvas.Get()) g->Show();
}

void GDPRPopupUI::HidePopupDisplay() {
    if (CanvasGroup* g = displayCanvas.Get()) g->Hide();
}

bool GDPRPopupUI::Showing() const {
    const CanvasGroup* g = displayCanvas.Get();
    return g && g->alpha > 0.0f && g->blocksRaycasts;
}

// Confirming without a choice stores 0, the flag's default. Consent is set before Initialize so
// the service starts with the answer, and the manager is told last, when the answer is saved and
// the pop-up is hidden.
void GDPRPopupUI::ConfirmSettings() {
    Adverts().SetUserConsent(showPersonalizedADs);
    Prefs& prefs = GetRuntime().GetPrefs();
    prefs.SetInt(ConsentKey, showPersonalizedADs ? 1 : 0);
    prefs.Save();
    Adverts().Initialize(nullptr);
    if (showBannerAD) ShowBannerADs();
    HidePopupDisplay();
    if (ADManager* manager = ADManager::Instance()) manager->OnConsentPopupClosed();
}

void GDPRPopupUI::ShowBannerADs() {
    // A bannerType other than these two shows nothing.
    if (bannerType == mobile::BannerType::Banner || bannerType == mobile::BannerType::SmartBanner)
        Adverts().ShowBanner(mobile::BannerPosition::Top, bannerType);
}

void GDPRPopupUI::ShowSmartBanner() { Adverts().ShowBanner(mobile::BannerPosition::Top, mobile::BannerType::SmartBanner); }
void GDPRPopupUI::ShowBanner() { Adverts().ShowBanner(mobile::BannerPosition::Top, mobile::BannerType::Banner); }
void GDPRPopupUI::HideBanner() { Adverts().HideBanner(); }

}  // namespace kep
