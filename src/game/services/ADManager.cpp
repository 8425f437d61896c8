/*
 * Decides when adverts may show and runs the pop-ups around them. TryShowInterstitial counts a
 * request, ShowInterstitialAD puts it through the availability, time and session checks, and
 * InterstitialCo plays it and restarts the rules in use. Rewarded adverts report back through a
 * service callback to OnAdComplete, which grants or cancels. If internet is required, Awake checks
 * the connection, and RetryInternetConnection takes the pop-up down once the network is reachable.
 */
#include "game/services/ADManager.hpp"

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/services/ADUIController.hpp"

namespace kep {

void ADManager::Reflect(TypeBuilder<ADManager>& t) {
    t.Field("showBannerAD", &ADManager::showBannerAD);
    t.Field("bannerType", &ADManager::bannerType);
    t.Field("_bannerShowDelay", &ADManager::_bannerShowDelay);
    t.Field("showInterstitials", &ADManager::showInterstitials);
    t.Field("_interstitialADPlayDelay", &ADManager::_interstitialADPlayDelay);
    t.Field("useTimeInterval", &ADManager::useTimeInterval);
    t.Field("_minIntervalTimeBetweenInterstitials", &ADManager::_minIntervalTimeBetweenInterstitials);
    t.Field("useSessionInterval", &ADManager::useSessionInterval);
    t.Field("interstitialADInterval", &ADManager::interstitialADInterval);
    t.Field("showRewardADs", &ADManager::showRewardADs);
    t.Field("rewardAdInterval", &ADManager::rewardAdInterval);
    t.Field("OnRewardADComplete", &ADManager::OnRewardADComplete);
    t.Field("internetRequired", &ADManager::internetRequired);
    t.Field("forceClose", &ADManager::forceClose);
    t.Operation("TryShowInterstitial", &ADManager::TryShowInterstitial);
    t.Operation("ShowRewardAD", static_cast<void (ADManager::*)()>(&ADManager::ShowRewardAD));
    t.Operation("ShowRewardADDirectly", &ADManager::ShowRewardADDirectly);
    t.Operation("ShowSmartBanner", &ADManager::ShowSmartBanner);
    t.Operation("ShowBanner", &ADManager::ShowBanner);
    t.Operation("HideBanner", &ADManager::HideBanner);
    t.Operation("RetryInternetConnection", &ADManager::RetryInternetConnection);
}

ADUIController* ADManager::AD_UI() {
    if (!ad_UI.Get())
        if (ADUIController* found = GetRuntime().FindObjectOfType<ADUIController>(true)) ad_UI = Ref<ADUIController>(found);
    return ad_UI.Get();
}

mobile::IAdvertsService& ADManager::Service() { return mobile::MobileServices::Of(GetRuntime()).Adverts(); }

float ADManager::GameTime() const { return static_cast<float>(GetRuntime().GetTime().time); }

void ADManager::Awake() {
    PersistentSingleton<ADManager>::Awake();
    if (IsDuplicate()) {
        // Its pop-ups and house advert panels go with it: the run's own are already up.
        GetObject().SetActive(false);
        // Returning here keeps a duplicate from checking the connection, so it cannot raise the
        // pop-up or start the quit routine.
        return;
    }
    CheckInternetConnection();
}

void ADManager::Start() {
    // The callback may come after this object is gone, so it captures a Ref and tests it instead
    // of using a raw pointer.
    Service().Initialize([self = Ref<ADManager>(this)] {
        if (ADManager* m = self.Get()) m->OnInitialized();
    });
    _timeSinceLastInterval = GameTime();
}

void ADManager::OnApplicationQuit() {
    StopAllRoutines();
    // A stopped InterstitialCo does not reach its last lines, so the flag has to be cleared here.
    _interstitialRunning = false;
}

void ADManager::CheckInternetConnection() {
    if (!internetRequired) return;
    mobile::MobileServices& services = mobile::MobileServices::Of(GetRuntime());
    if (services.Reachability().Reachability() == mobile::NetworkReachability::NotReachable) {
        if (ADUIController* ui = AD_UI()) ui->ShowInternetConnectivityPopup();
        if (forceClose) StartRoutine(QuitCo());
        return;
    }
    if (!services.Adverts().IsInitialized())
        services.Adverts().Initialize([self = Ref<ADManager>(this)] {
            if (ADManager* m = self.Get()) m->OnInitialized();
        });
}

void ADManager::RetryInternetConnection() {
    mobile::MobileServices& services = mobile::MobileServices::Of(GetRuntime());
    // Still offline: the pop-up stays up and the player can try again.
    if (services.Reachability().Reachability() == mobile::NetworkReachability::NotReachable) return;
    if (!services.Adverts().IsInitialized())
        services.Adverts().Initialize([self = Ref<ADManager>(this)] {
            if (ADManager* m = self.Get()) m->OnInitialized();
        });
    if (ADUIController* ui = AD_UI()) ui->HideInternetConnectivityPopup();
}

Routine ADManager::QuitCo() {
    // Leaves the pop-up on screen for a second, counted in unscaled time so that paused game time
    // does not hold up the quit.
    co_await WaitUnscaled(1.0f);
    Log::Info("Quitting App");
    GetRuntime().Quit();
}

void ADManager::TryShowInterstitial() {
    if (!showInterstitials) return;
    // Counted before the checks, so a request that the availability or time check turns down still
    // brings the session rule closer.
    ++_currentInterval;
    ShowInterstitialAD();
}

void ADManager::ShowInterstitialAD() {
    if (!Service().IsInterstitialAvailable()) return;
    // With a minimum of 60 and the last advert at 100, a request at 159 is turned down and one at
    // 160 goes on.
    if (useTimeInterval && GameTime() - _timeSinceLastInterval < _minIntervalTimeBetweenInterstitials) return;
    // With an interval of 3, the counts 1 and 2 return here and the third request goes on.
    if (useSessionInterval && _currentInterval < interstitialADInterval) return;
    if (_interstitialRunning) return;
    // Set before the routine starts, so a request made during its waits is turned down instead of
    // starting a second pop-up.
    _interstitialRunning = true;
    _currentCoroutine = StartRoutine(InterstitialCo());
}

Routine ADManager::InterstitialCo() {
    // Unscaled: the pop-up blocks input, and a paused or dying game must not hold it up forever.
    co_await WaitUnscaled(0.05f);
    if (ADUIController* ui = AD_UI()) ui->ShowBreakTimePopup();
    co_await WaitUnscaled(_interstitialADPlayDelay);
    if (ADUIController* ui = AD_UI()) ui->HideBreakTimePopup();
    Service().ShowInterstitial();
    Log::Info("Done loading interstitial ads");
    // Taken after the waits, so the interval runs from the showing of the advert and not from the
    // request.
    if (useTimeInterval) _timeSinceLastInterval = GameTime();
    // This also drops the requests counted while the pop-up was up.
    if (useSessionInterval) _currentInterval = 0;
    _interstitialRunning = false;
    _currentCoroutine = {};
}

void ADManager::ShowRewardAD() {
    if (showRewardADs && Service().IsRewardedVideoAvailable()) {
        ShowRewardADDirectly();
        return;
    }
    if (showRewardADs) Log::Info("Reward AD not Available");
    // Reached both when rewarded adverts are switched off and when none is ready; only the second
    // case is logged.
    OnRewardADUnavailable();
}

// Checks neither showRewardADs nor availability; ShowRewardAD does that before calling it.
void ADManager::ShowRewardADDirectly() {
    Service().ShowRewardedVideo([self = Ref<ADManager>(this)](bool complete) {
        if (ADManager* m = self.Get()) m->OnAdComplete(complete);
    });
}

void ADManager::OnAdComplete(bool complete) {
    if (complete)
        GrantReward();
    else
        CancelReward();
}

void ADManager::GrantReward() { OnRewardADComplete.Invoke(); }

void ADManager::ShowSmartBanner() {
    if (showBannerAD) Service().ShowBanner(mobile::BannerPosition::Top, mobile::BannerType::SmartBanner);
}

void ADManager::ShowBanner() {
    if (showBannerAD) Service().ShowBanner(mobile::BannerPosition::Top, mobile::BannerType::Banner);
}

void ADManager::HideBanner() {
    if (showBannerAD) Service().HideBanner();
}

bool ADManager::RewardedAdvertReady() { return showRewardADs && Service().IsRewardedVideoAvailable(); }

}  // namespace kep
