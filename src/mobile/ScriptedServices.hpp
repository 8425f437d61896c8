#pragma once
// A stand-in for the platform that a test scripts: it answers as the test says and records what the
// game asked of it. Nothing is shown and no browser opens.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mobile/MobileServices.hpp"

namespace kep::mobile {

class ScriptedAdverts : public IAdvertsService {
  public:
    // How a rewarded advert ends: at once, one way or the other, or when the test calls Finish.
    enum class Ending { Completed, ClosedEarly, Held };

    bool interstitialReady = true;
    bool rewardedReady = true;
    Ending rewardedEnding = Ending::Completed;

    int initializeCalls = 0;
    std::optional<bool> consent;
    int interstitialsShown = 0;
    int rewardedShown = 0;
    bool bannerShown = false;
    BannerType bannerType = BannerType::Banner;

    // Ends a held rewarded advert; false when none is waiting.
    bool FinishRewarded(bool completed);
    [[nodiscard]] bool RewardedWaiting() const { return static_cast<bool>(_pending); }

    void Initialize(std::function<void()> onInitialized) override;
    bool IsInitialized() const override { return initializeCalls > 0; }
    void SetUserConsent(bool personalised) override { consent = personalised; }
    bool IsInterstitialAvailable() const override { return interstitialReady; }
    void ShowInterstitial() override { ++interstitialsShown; }
    bool IsRewardedVideoAvailable() const override { return rewardedReady; }
    void ShowRewardedVideo(std::function<void(bool)> onDone) override;
    void ShowBanner(BannerPosition position, BannerType type) override;
    void HideBanner() override { bannerShown = false; }

  private:
    std::function<void(bool)> _pending;
};

class ScriptedReachability : public IReachability {
  public:
    NetworkReachability answer = NetworkReachability::ReachableViaLocalAreaNetwork;
    NetworkReachability Reachability() const override { return answer; }
};

class ScriptedRating : public IRatingService {
  public:
    bool shouldShow = false;
    int customEvents = 0;
    int prompts = 0;
    int forcedPrompts = 0;

    // The player's answer to the last prompt.
    void Answer(RatingAnswer answer) {
        if (_listener) _listener(answer);
    }

    void IncreaseCustomEvents() override { ++customEvents; }
    bool ShouldShowPopup() const override { return shouldShow; }
    void ShowPopup() override { ++prompts; }
    void ForceShowPopup() override { ++forcedPrompts; }
    void SetAnswerListener(std::function<void(RatingAnswer)> listener) override { _listener = std::move(listener); }

  private:
    std::function<void(RatingAnswer)> _listener;
};

class ScriptedCalendar : public IDailyRewardCalendar {
  public:
    bool due = true;
    int shows = 0;

    void ClickDay(int dayNumber, int reward, const std::string& sprite) {
        if (_listener) _listener(dayNumber, reward, sprite);
    }
    [[nodiscard]] bool Listening() const { return static_cast<bool>(_listener); }

    void ShowCalendar() override { ++shows; }
    bool IsRewardDue() const override { return due; }
    void SetDayClickedListener(DayClicked listener) override { _listener = std::move(listener); }

  private:
    DayClicked _listener;
};

// Records what it was asked to open; refuses what the desktop opener would refuse.
class ScriptedBrowser : public ISystemBrowser {
  public:
    std::vector<std::string> opened;
    bool OpenUrl(const std::string& url) override;
};

struct ScriptedServices {
    ScriptedAdverts* adverts = nullptr;
    ScriptedReachability* reachability = nullptr;
    ScriptedRating* rating = nullptr;
    ScriptedCalendar* calendar = nullptr;
    ScriptedBrowser* browser = nullptr;

    // Installs a fresh set on the runtime (owned by it) and returns its parts.
    static ScriptedServices Install(Runtime& runtime);
};

}  // namespace kep::mobile
