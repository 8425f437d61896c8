#pragma once
// The run's advert controller (one for the whole run, kept across scene loads): a banner at the
// top, interstitial adverts at natural breaks announced by a break-time pop-up, and rewarded
// adverts. It talks to the platform's adverts service (mobile/MobileServices.hpp) only.
//
// The time rule lets an interstitial show once _minIntervalTimeBetweenInterstitials seconds of game
// time have passed since the last one (or since start-up); the session rule once
// interstitialADInterval requests have been counted since the last one.
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "framework/managers/PersistentSingleton.hpp"
#include "mobile/MobileServices.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class ADUIController;

class ADManager : public PersistentSingleton<ADManager> {
  public:
    static void Reflect(TypeBuilder<ADManager>& t);

    Ref<ADUIController> ad_UI;
    // The scene's pop-up controller (inactive ones too), looked up again once the cached one is gone.
    [[nodiscard]] ADUIController* AD_UI();

    bool showBannerAD = false;
    mobile::BannerType bannerType = mobile::BannerType::Banner;
    float _bannerShowDelay = 0.0f;
    bool showInterstitials = false;
    float _interstitialADPlayDelay = 0.0f;  // seconds, unscaled: the pop-up blocks input meanwhile
    bool useTimeInterval = false;
    float _minIntervalTimeBetweenInterstitials = 0.0f;
    // Game time of the last interstitial (start-up until the first).
    float _timeSinceLastInterval = 0.0f;
    bool useSessionInterval = false;
    int interstitialADInterval = 0;
    int _currentInterval = 0;
    bool showRewardADs = false;
    float rewardAdInterval = 5.0f;
    Hook OnRewardADComplete;
    bool internetRequired = false;
    bool forceClose = false;
    RoutineHandle _currentCoroutine;

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

    virtual void CheckInternetConnection();
    virtual void RetryInternetConnection();
    virtual void OnInitialized() {}
    virtual void OnConsentPopupClosed() {}
    virtual void InitComponents() {}
    virtual void TryShowInterstitial();
    virtual void ShowRewardAD();
    void ShowRewardADDirectly();
    virtual void OnRewardADUnavailable() {}
    virtual void OnAdComplete(bool complete);
    virtual void GrantReward();
    virtual void CancelReward() {}

    void ShowSmartBanner();
    void ShowBanner();
    void HideBanner();

    // Whether a rewarded advert could play now: offered at all, and the service has one ready.
    [[nodiscard]] bool RewardedAdvertReady();
    [[nodiscard]] bool InterstitialRunning() const { return _interstitialRunning; }

  protected:
    [[nodiscard]] mobile::IAdvertsService& Service();
    void ShowInterstitialAD();

  private:
    Routine InterstitialCo();
    Routine QuitCo();
    [[nodiscard]] float GameTime() const;

    bool _interstitialRunning = false;
};

}  // namespace kep
