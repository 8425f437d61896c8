#pragma once
// The services a phone build gets from its platform: adverts, network reachability, the store
// rating prompt, a daily-reward calendar and the system browser. The game talks to these interfaces
// only. A runtime gets the offline provider (OfflineServices.hpp) unless something installs another
// first (tests install the scripted fake, ScriptedServices.hpp).
//
// Every callback is called on the main thread, from a later frame or from inside the call that
// asked for it; a caller that may be gone by then captures a handle, not a raw pointer.
#include <functional>
#include <memory>
#include <string>

#include "engine/RuntimeService.hpp"

namespace kep {
class Runtime;
}

namespace kep::mobile {

// The first kind is the default of a designer field.
enum class BannerType { Banner, SmartBanner, LargeBanner, MediumRectangle };
enum class BannerPosition { Top, Bottom };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class RatingAnswer { Rated, Later, Never };

class IAdvertsService {
  public:
    virtual ~IAdvertsService() = default;
    // onInitialized may be empty.
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    // The player's answer to the consent question: whether adverts may be personalised.
    virtual void SetUserConsent(bool personalised) = 0;
    [[nodiscard]] virtual bool IsInterstitialAvailable() const = 0;
    virtual void ShowInterstitial() = 0;
    [[nodiscard]] virtual bool IsRewardedVideoAvailable() const = 0;
    // onDone(true) when the advert was watched to the end, onDone(false) when it was closed early
    // or could not play; called exactly once.
    virtual void ShowRewardedVideo(std::function<void(bool completed)> onDone) = 0;
    virtual void ShowBanner(BannerPosition position, BannerType type) = 0;
    virtual void HideBanner() = 0;
};

class IReachability {
  public:
    virtual ~IReachability() = default;
    [[nodiscard]] virtual NetworkReachability Reachability() const = 0;
};

class IRatingService {
  public:
    virtual ~IRatingService() = default;
    virtual void IncreaseCustomEvents() = 0;
    // Whether the service's own rules let the prompt show now.
    [[nodiscard]] virtual bool ShouldShowPopup() const = 0;
    virtual void ShowPopup() = 0;
    virtual void ForceShowPopup() = 0;
    // Hears the player's answer to a prompt; empty to stop listening.
    virtual void SetAnswerListener(std::function<void(RatingAnswer)> listener) = 0;
};

class IDailyRewardCalendar {
  public:
    using DayClicked = std::function<void(int dayNumber, int reward, const std::string& rewardSprite)>;
    virtual ~IDailyRewardCalendar() = default;
    virtual void ShowCalendar() = 0;
    // True when today's reward has not been claimed yet.
    [[nodiscard]] virtual bool IsRewardDue() const = 0;
    // Empty to stop listening.
    virtual void SetDayClickedListener(DayClicked listener) = 0;
};

class ISystemBrowser {
  public:
    virtual ~ISystemBrowser() = default;
    // Opens an address that passed IsBrowserUrl; false when it was refused or could not be handed over.
    virtual bool OpenUrl(const std::string& url) = 0;
};

// One set of services per runtime.
class MobileServices : public RuntimeService {
  public:
    struct Set {
        std::unique_ptr<IAdvertsService> adverts;
        std::unique_ptr<IReachability> reachability;
        std::unique_ptr<IRatingService> rating;
        std::unique_ptr<IDailyRewardCalendar> calendar;
        std::unique_ptr<ISystemBrowser> browser;
    };

    explicit MobileServices(Set services);

    // The runtime's services, installing the offline provider on first use.
    [[nodiscard]] static MobileServices& Of(Runtime& runtime);
    // Replaces whatever the runtime had; call before the scenes that use them load.
    static MobileServices& Install(Runtime& runtime, Set services);

    [[nodiscard]] IAdvertsService& Adverts() { return *_services.adverts; }
    [[nodiscard]] IReachability& Reachability() { return *_services.reachability; }
    [[nodiscard]] IRatingService& Rating() { return *_services.rating; }
    [[nodiscard]] IDailyRewardCalendar& Calendar() { return *_services.calendar; }
    [[nodiscard]] ISystemBrowser& Browser() { return *_services.browser; }

  private:
    Set _services;
};

// An address the system browser may be given: http or https, with a host, and no spaces or control
// characters (which a platform opener could read as a second argument or an option).
[[nodiscard]] bool IsBrowserUrl(std::string_view url);

}  // namespace kep::mobile
