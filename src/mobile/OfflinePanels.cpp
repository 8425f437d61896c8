/*
 * Runs the offline house adverts, the rating prompt and the daily calendar as views over scene
 * objects. Opening a panel stores the caller's callback and switches its object on; a button or,
 * for a rewarded advert, the countdown in Update later hides it and hands the result back.
 * Callbacks are moved out and cleared before they are called, so one opening gives at most one
 * answer and the callback may open a panel again. References that resolve to nothing are skipped.
 */
#include "mobile/OfflinePanels.hpp"

#include <cmath>

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "ui/Button.hpp"
#include "ui/Text.hpp"

namespace kep::mobile {
namespace {

void SetActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) o->SetActive(active);
}

void SetText(const Ref<Text>& text, std::string value) {
    if (Text* t = text.Get()) t->SetText(std::move(value));
}

std::string_view BannerName(BannerType type) {
    switch (type) {
        case BannerType::Banner: return "banner";
        case BannerType::SmartBanner: return "smart banner";
        case BannerType::LargeBanner: return "large banner";
        case BannerType::MediumRectangle: return "medium rectangle";
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer.
    return "banner";
}

}  // namespace

// Registers the references, timings and button operations; the open flags, elapsed times and
// callback are run state and stay out.
void HouseAdvertPanels::Reflect(TypeBuilder<HouseAdvertPanels>& t) {
    t.Field("bannerStrip", &HouseAdvertPanels::bannerStrip);
    t.Field("bannerText", &HouseAdvertPanels::bannerText);
    t.Field("interstitialPanel", &HouseAdvertPanels::interstitialPanel);
    t.Field("interstitialText", &HouseAdvertPanels::interstitialText);
    t.Field("interstitialCloseButton", &HouseAdvertPanels::interstitialCloseButton);
    t.Field("interstitialCloseLabel", &HouseAdvertPanels::interstitialCloseLabel);
    t.Field("interstitialCloseAfter", &HouseAdvertPanels::interstitialCloseAfter);
    t.Field("rewardedPanel", &HouseAdvertPanels::rewardedPanel);
    t.Field("rewardedText", &HouseAdvertPanels::rewardedText);
    t.Field("rewardedCountdownText", &HouseAdvertPanels::rewardedCountdownText);
    t.Field("rewardedDuration", &HouseAdvertPanels::rewardedDuration);
    t.Operation("CloseInterstitial", &HouseAdvertPanels::CloseInterstitial);
    t.Operation("CloseRewardedEarly", &HouseAdvertPanels::CloseRewardedEarly);
}

void HouseAdvertPanels::OpenInterstitial(const std::string& note) {
    _interstitialOpen = true;
    _interstitialElapsed = 0.0f;
    SetText(interstitialText, "KEP - find the way out\nA house advert (" + note + ")");
    SetActive(interstitialPanel, true);
    // Sets the button and label at once, so the last advert's "Close" does not linger. This also
    // counts the current frame: with 3 s and a frame of 0.02 s, 2.98 s are left and the label
    // reads "Close in 3".
    Update();
}

// Expects no rewarded advert to be running, since a callback still waiting would be replaced;
// HouseAdverts checks Busy first.
void HouseAdvertPanels::OpenRewarded(const std::string& note, std::function<void(bool)> done) {
    _rewardedOpen = true;
    _rewardedElapsed = 0.0f;
    _rewardedDone = std::move(done);
    SetText(rewardedText, "Watch to the end for your reward\nA house advert (" + note + ")");
    SetActive(rewardedPanel, true);
    // Comes last because a rewardedDuration no longer than the current frame finishes the advert
    // inside this call, which needs the callback stored and the panel already on.
    Update();
}

void HouseAdvertPanels::SetBanner(bool shown, BannerType type, const std::string& note) {
    SetText(bannerText, "KEP house " + std::string(BannerName(type)) + " - " + note);
    SetActive(bannerStrip, shown);
}

void HouseAdvertPanels::CloseInterstitial() {
    // Same limit as the button's in Update: with 3 s, an elapsed 3.0 closes the panel and 2.9 does
    // not.
    if (!_interstitialOpen || _interstitialElapsed < interstitialCloseAfter) return;
    _interstitialOpen = false;
    SetActive(interstitialPanel, false);
}

void HouseAdvertPanels::CloseRewardedEarly() {
    if (_rewardedOpen) FinishRewarded(false);
}

void HouseAdvertPanels::FinishRewarded(bool completed) {
    _rewardedOpen = false;
    SetActive(rewardedPanel, false);
    // Moved out first: the callback may open the next advert.
    std::function<void(bool)> done = std::move(_rewardedDone);
    // A moved-from std::function is in an unspecified state, so it is emptied by hand, and before
    // the call, or the callback of an advert opened from done would be wiped.
    _rewardedDone = nullptr;
    if (done) done(completed);
}

void HouseAdvertPanels::Update() {
    const float dt = GetRuntime().GetTime().unscaledDeltaTime;
    if (_interstitialOpen) {
        _interstitialElapsed += dt;
        const float left = interstitialCloseAfter - _interstitialElapsed;
        if (Button* close = interstitialCloseButton.Get()) close->SetInteractable(left <= 0.0f);
        SetText(interstitialCloseLabel,
                left > 0.0f ? "Close in " + std::to_string(static_cast<int>(std::ceil(left))) : std::string("Close"));
    }
    if (_rewardedOpen) {
        _rewardedElapsed += dt;
        const float left = rewardedDuration - _rewardedElapsed;
        if (left <= 0.0f) {
            FinishRewarded(true);
            // The callback may have opened a new advert, whose countdown must not be overwritten
            // with this one's time.
            return;
        }
        SetText(rewardedCountdownText, "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s");
    }
}

void HouseAdvertPanels::OnDisable() {
    // A panel that goes away mid-advert ends it unwatched, so its caller is never left waiting.
    _interstitialOpen = false;
    if (_rewardedOpen) FinishRewarded(false);
}

void RatingPromptPanel::Reflect(TypeBuilder<RatingPromptPanel>& t) {
    t.Field("panel", &RatingPromptPanel::panel);
    t.Operation("Rate", &RatingPromptPanel::Rate);
    t.Operation("Later", &RatingPromptPanel::Later);
    t.Operation("Never", &RatingPromptPanel::Never);
}

// The panel object's own active flag is the only record of being open, so a missing panel counts
// as closed.
bool RatingPromptPanel::Open() const {
    const SceneObject* p = panel.Get();
    return p && p->ActiveSelf();
}

void RatingPromptPanel::Show(std::function<void(RatingAnswer)> onAnswer) {
    _onAnswer = std::move(onAnswer);
    SetActive(panel, true);
}

void RatingPromptPanel::Answer(RatingAnswer answer) {
    // A second press finds the panel already hidden and is ignored.
    if (!Open()) return;
    SetActive(panel, false);
    std::function<void(RatingAnswer)> onAnswer = std::move(_onAnswer);
    _onAnswer = nullptr;
    if (onAnswer) onAnswer(answer);
}

void DailyCalendarPanel::Reflect(TypeBuilder<DailyCalendarPanel>& t) {
    t.Field("panel", &DailyCalendarPanel::panel);
    t.Field("dayText", &DailyCalendarPanel::dayText);
    t.Field("claimButton", &DailyCalendarPanel::claimButton);
    t.Field("rewards", &DailyCalendarPanel::rewards);
    t.Field("rewardSprite", &DailyCalendarPanel::rewardSprite);
    t.Operation("Claim", &DailyCalendarPanel::Claim);
    t.Operation("Close", &DailyCalendarPanel::Close);
}

bool DailyCalendarPanel::Open() const {
    const SceneObject* p = panel.Get();
    return p && p->ActiveSelf();
}

// Day 1 maps to index 0 and days past the end wrap: with the seven default rewards, day 7 gives 5
// and day 8 gives 1 again. No rewards, or a day below 1, gives 0.
int DailyCalendarPanel::RewardOf(int dayNumber) const {
    if (rewards.empty() || dayNumber < 1) return 0;
    return rewards[static_cast<std::size_t>(dayNumber - 1) % rewards.size()];
}

void DailyCalendarPanel::Show(int dayNumber, bool claimable, std::function<void()> onClaim) {
    // An empty _onClaim marks the day as not claimable, and Claim tests for it even if no button
    // is set to be greyed out.
    _onClaim = claimable ? std::move(onClaim) : nullptr;
    const int days = rewards.empty() ? 1 : static_cast<int>(rewards.size());
    // With the defaults, day 3 reads "Day 3 of 7: 2 x Battery".
    std::string text = "Day " + std::to_string(dayNumber) + " of " + std::to_string(days) + ": " +
                       std::to_string(RewardOf(dayNumber)) + " x " + rewardSprite;
    if (!claimable) text += "\nClaimed today - come back tomorrow";
    SetText(dayText, std::move(text));
    if (Button* claim = claimButton.Get()) claim->SetInteractable(claimable);
    SetActive(panel, true);
}

void DailyCalendarPanel::Claim() {
    if (!Open() || !_onClaim) return;
    std::function<void()> onClaim = std::move(_onClaim);
    _onClaim = nullptr;
    SetActive(panel, false);
    onClaim();
}

void DailyCalendarPanel::Close() {
    // Dropped without being called: closing claims nothing, so the reward stays due.
    _onClaim = nullptr;
    SetActive(panel, false);
}

}  // namespace kep::mobile
