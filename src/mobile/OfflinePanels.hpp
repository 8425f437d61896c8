#pragma once
// The in-game panels the offline provider shows in place of a platform's own screens: the house
// adverts (a banner strip, a full-screen interstitial that can be closed once its time is up, a
// rewarded panel that completes after its time or is closed early), the rating prompt and the
// daily-reward calendar. Each is a view driven by its service (OfflineServices.hpp); the panels run
// on unscaled time, since adverts play while the game is frozen or paused.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneObject.hpp"
#include "mobile/MobileServices.hpp"

namespace kep {
template <class T>
class TypeBuilder;
class Button;
class Text;
}  // namespace kep

namespace kep::mobile {

class HouseAdvertPanels : public Behaviour {
  public:
    static void Reflect(TypeBuilder<HouseAdvertPanels>& t);

    Ref<SceneObject> bannerStrip;
    Ref<Text> bannerText;
    Ref<SceneObject> interstitialPanel;
    Ref<Text> interstitialText;
    Ref<Button> interstitialCloseButton;
    Ref<Text> interstitialCloseLabel;
    float interstitialCloseAfter = 3.0f;  // seconds, unscaled
    Ref<SceneObject> rewardedPanel;
    Ref<Text> rewardedText;
    Ref<Text> rewardedCountdownText;
    float rewardedDuration = 5.0f;  // seconds, unscaled

    // An interstitial or a rewarded advert is on screen.
    [[nodiscard]] bool Busy() const { return _interstitialOpen || _rewardedOpen; }
    [[nodiscard]] bool InterstitialOpen() const { return _interstitialOpen; }
    [[nodiscard]] bool RewardedOpen() const { return _rewardedOpen; }

    void OpenInterstitial(const std::string& note);
    void OpenRewarded(const std::string& note, std::function<void(bool)> done);
    void SetBanner(bool shown, BannerType type, const std::string& note);

    // Bound to the panels' buttons. The interstitial closes only once its time is up; closing the
    // rewarded panel early ends the advert without its reward.
    void CloseInterstitial();
    void CloseRewardedEarly();

    void Update() override;
    void OnDisable() override;

  private:
    void FinishRewarded(bool completed);

    bool _interstitialOpen = false;
    float _interstitialElapsed = 0.0f;
    bool _rewardedOpen = false;
    float _rewardedElapsed = 0.0f;
    std::function<void(bool)> _rewardedDone;
};

class RatingPromptPanel : public Behaviour {
  public:
    static void Reflect(TypeBuilder<RatingPromptPanel>& t);

    Ref<SceneObject> panel;

    [[nodiscard]] bool Open() const;
    void Show(std::function<void(RatingAnswer)> onAnswer);

    void Rate() { Answer(RatingAnswer::Rated); }
    void Later() { Answer(RatingAnswer::Later); }
    void Never() { Answer(RatingAnswer::Never); }

  private:
    void Answer(RatingAnswer answer);
    std::function<void(RatingAnswer)> _onAnswer;
};

class DailyCalendarPanel : public Behaviour {
  public:
    static void Reflect(TypeBuilder<DailyCalendarPanel>& t);

    Ref<SceneObject> panel;
    Ref<Text> dayText;
    Ref<Button> claimButton;
    // The reward of each day of the week-long streak, and the picture it shows.
    std::vector<int> rewards{1, 1, 2, 2, 3, 3, 5};
    std::string rewardSprite = "Battery";

    [[nodiscard]] bool Open() const;
    [[nodiscard]] int RewardOf(int dayNumber) const;
    // dayNumber counts from 1; claimable false shows the day already claimed.
    void Show(int dayNumber, bool claimable, std::function<void()> onClaim);

    void Claim();
    void Close();

  private:
    std::function<void()> _onClaim;
};

}  // namespace kep::mobile
