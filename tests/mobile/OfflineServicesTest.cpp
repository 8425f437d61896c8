// The offline provider: off unless the settings switch it on, no advert before consent, house
// adverts that end once each way, a rating prompt that remembers its answer, a calendar on the
// date it is given, and the addresses the browser may be handed.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "mobile/OfflinePanels.hpp"
#include "mobile/OfflineServices.hpp"
#include "ui/Button.hpp"

namespace kep::mobile {
namespace {

using namespace std::chrono;

// The scheme is matched without regard to case and a host is required: a port or a user name alone
// does not count as one. Spaces, line breaks and control characters are refused wherever they
// stand, even in front of the address.
TEST(BrowserUrl, OnlyHttpAndHttpsWithAHostAndNothingAnOpenerCouldSplit) {
    const struct {
        const char* url;
        bool ok;
    } cases[] = {{"https://kep-game.example/privacy", true},
                 {"HTTP://kep-game.example", true},
                 {"https://user@kep-game.example:8443/p?q#f", true},
                 {"https://[::1]:8080/", true},
                 {"ftp://kep-game.example", false},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"https://", false},
                 {"https:///path", false},
                 {"https://:443/", false},
                 {"https://user@/", false},
                 {"https://a.example/ b", false},
                 {"https://a.example/\n--new-window", false},
                 {"https://a.example/\x7f", false},
                 {" https://a.example", false},
                 {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsBrowserUrl(c.url), c.ok) << c.url;
}

class OfflineServicesTest : public ::testing::Test {
  protected:
    OfflineServicesTest() {
        // The data directory is named after the test, so an earlier run may have left prefs there;
        // without this its answers and claims would carry over.
        rt.GetPrefs().DeleteAll();
        // The lambda reads the member whenever it is called, so a test moves the calendar on by
        // assigning to today.
        services = &MobileServices::Install(rt, MakeOfflineServices(rt, [this] { return today; }));
        SceneObject& root = rt.CreateObject("Panels");
        panels = &root.AddComponent<HouseAdvertPanels>();
        rewarded = &rt.CreateObject("Rewarded", &root);
        interstitial = &rt.CreateObject("Interstitial", &root);
        close = &interstitial->AddComponent<Button>();
        // Both panels start hidden, so an active one later means that an advert has opened it.
        rewarded->SetActive(false);
        interstitial->SetActive(false);
        panels->rewardedPanel = Ref<SceneObject>(*rewarded);
        panels->interstitialPanel = Ref<SceneObject>(*interstitial);
        panels->interstitialCloseButton = Ref<Button>(*close);
        Run(1);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) rt.Tick(0.02f);
    }
    // The pref is set before Initialize so that the provider starts switched on. The consent
    // parameter says whether the question is answered at all, not how: the answer given is no, and
    // adverts are available all the same.
    void SwitchOn(bool consent = true) {
        rt.GetPrefs().SetInt(kServicesEnabledKey, 1);
        services->Adverts().Initialize(nullptr);
        if (consent) services->Adverts().SetUserConsent(false);
    }

    // The test's name in the path keeps the prefs of different tests apart.
    Runtime rt{RuntimeOptions{1, ::testing::TempDir() + "kep-offline-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name()}};
    // A fixed date, so results do not depend on the day the tests run.
    year_month_day today = 2026y / December / 25d;
    MobileServices* services = nullptr;
    HouseAdvertPanels* panels = nullptr;
    SceneObject* rewarded = nullptr;
    SceneObject* interstitial = nullptr;
    Button* close = nullptr;
};

// Both conditions are tested apart: first consent without the setting, then the setting without
// consent.
TEST_F(OfflineServicesTest, NothingIsOfferedUntilSwitchedOnAndConsentIsAnswered) {
    IAdvertsService& adverts = services->Adverts();
    adverts.Initialize(nullptr);
    adverts.SetUserConsent(true);
    EXPECT_FALSE(adverts.IsRewardedVideoAvailable()) << "off by default";
    EXPECT_FALSE(adverts.IsInterstitialAvailable());
    EXPECT_FALSE(services->Calendar().IsRewardDue());
    int answers = 0;
    bool completed = true;
    // The listener is called even though nothing plays, so a caller waiting for the outcome is not
    // left hanging.
    adverts.ShowRewardedVideo([&](bool c) { ++answers, completed = c; });
    EXPECT_EQ(answers, 1) << "an advert that cannot play still answers";
    EXPECT_FALSE(completed);

    // A second runtime with the setting on from the start. It has a panels component too, so the
    // missing consent answer is what holds the advert back.
    Runtime fresh{RuntimeOptions{1, ::testing::TempDir() + "kep-offline-fresh"}};
    fresh.GetPrefs().SetInt(kServicesEnabledKey, 1);
    MobileServices& other = MobileServices::Install(fresh, MakeOfflineServices(fresh));
    fresh.CreateObject("Panels").AddComponent<HouseAdvertPanels>();
    other.Adverts().Initialize(nullptr);
    EXPECT_FALSE(other.Adverts().IsRewardedVideoAvailable()) << "no advert before the consent answer";
    other.Adverts().SetUserConsent(false);
    EXPECT_TRUE(other.Adverts().IsRewardedVideoAvailable());
}

// Each advert shown adds one result: true when it ran its time, false when it was closed early or
// its panel was disabled.
TEST_F(OfflineServicesTest, ARewardedHouseAdvertCompletesAfterItsTimeOrEndsUnwatchedWhenClosedEarly) {
    SwitchOn();
    panels->rewardedDuration = 1.0f;
    std::vector<bool> results;
    auto record = [&](bool c) { results.push_back(c); };
    rt.GetTime().timeScale = 0.0f;  // frozen game: the advert still plays
    services->Adverts().ShowRewardedVideo(record);
    EXPECT_TRUE(rewarded->ActiveSelf());
    EXPECT_FALSE(services->Adverts().IsRewardedVideoAvailable()) << "one advert at a time";
    // At 0.02 s a frame, 45 frames make 0.9 s, just short of the one-second advert; the next 10
    // bring it to 1.1 s.
    Run(45);
    EXPECT_TRUE(results.empty());
    Run(10);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(rewarded->ActiveSelf());

    services->Adverts().ShowRewardedVideo(record);
    Run(10);
    panels->CloseRewardedEarly();
    // The second close finds no advert running and must not add another answer.
    panels->CloseRewardedEarly();
    // 1.2 s is longer than the whole advert, so a completion still pending after the early close
    // would show up here.
    Run(60);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));

    services->Adverts().ShowRewardedVideo(record);
    panels->SetEnabled(false);  // the panel goes away mid-advert
    // No frame runs in between: disabling the panel gives the answer at once.
    EXPECT_EQ(results, (std::vector<bool>{true, false, false}));
}

TEST_F(OfflineServicesTest, AnInterstitialClosesOnlyOnceItsTimeIsUp) {
    SwitchOn();
    panels->interstitialCloseAfter = 1.0f;
    services->Adverts().ShowInterstitial();
    ASSERT_TRUE(interstitial->ActiveSelf());
    Run(10);
    EXPECT_FALSE(close->interactable);
    // Called directly, past the button, to show that the panel itself refuses to close too early.
    panels->CloseInterstitial();
    EXPECT_TRUE(interstitial->ActiveSelf());
    Run(45);
    EXPECT_TRUE(close->interactable);
    panels->CloseInterstitial();
    EXPECT_FALSE(interstitial->ActiveSelf());
}

// Later and Rated end differently: the first only restarts the event count, the second stops the
// prompt for good.
TEST_F(OfflineServicesTest, TheRatingPromptAsksAfterItsEventsAndRemembersTheAnswer) {
    SwitchOn();
    SceneObject& promptObject = rt.CreateObject("Rating");
    auto& prompt = promptObject.AddComponent<RatingPromptPanel>();
    SceneObject& panel = rt.CreateObject("Panel", &promptObject);
    panel.SetActive(false);
    prompt.panel = Ref<SceneObject>(panel);
    std::vector<RatingAnswer> answers;
    services->Rating().SetAnswerListener([&](RatingAnswer a) { answers.push_back(a); });
    IRatingService& rating = services->Rating();
    // Starts at 1, so it sends one event fewer than the prompt needs; the single call after the
    // check reaches the limit.
    for (int i = 1; i < kRatingEventsBeforePrompt; ++i) rating.IncreaseCustomEvents();
    EXPECT_FALSE(rating.ShouldShowPopup());
    rating.IncreaseCustomEvents();
    EXPECT_TRUE(rating.ShouldShowPopup());
    rating.ShowPopup();
    EXPECT_TRUE(prompt.Open());
    prompt.Later();
    EXPECT_FALSE(rating.ShouldShowPopup()) << "later starts the count again";
    // Later has just reset the count, so the prompt has to be forced open for the second answer.
    rating.ForceShowPopup();
    prompt.Rate();
    EXPECT_EQ(answers, (std::vector<RatingAnswer>{RatingAnswer::Later, RatingAnswer::Rated}));
    EXPECT_EQ(rt.GetPrefs().GetString(kRatingAnswerKey), "Rated");
    for (int i = 0; i < 5; ++i) rating.IncreaseCustomEvents();
    EXPECT_FALSE(rating.ShouldShowPopup()) << "a player who rated is not asked again";
}

// The streak moves one reward on when the claim falls on the day after the last, wraps after the
// third reward, and returns to the first after a gap.
TEST_F(OfflineServicesTest, TheCalendarStreakGoesOnDayByDayAndStartsAgainAfterAMissedDay) {
    SwitchOn();
    SceneObject& calendarObject = rt.CreateObject("Calendar");
    auto& calendar = calendarObject.AddComponent<DailyCalendarPanel>();
    SceneObject& panel = rt.CreateObject("Panel", &calendarObject);
    panel.SetActive(false);
    calendar.panel = Ref<SceneObject>(panel);
    calendar.rewards = {1, 2, 3};
    std::vector<int> claimed;
    services->Calendar().SetDayClickedListener([&](int day, int reward, const std::string&) {
        // Packs day and reward into one number: day 2 with reward 2 becomes 22.
        claimed.push_back(day * 10 + reward);
    });
    // The date must change before ShowCalendar, so that the calendar opens on the new day.
    auto claimOn = [&](year_month_day date) {
        today = date;
        services->Calendar().ShowCalendar();
        calendar.Claim();
    };
    claimOn(2026y / December / 30d);
    EXPECT_FALSE(services->Calendar().IsRewardDue());
    calendar.Claim();  // twice the same day: nothing more
    // The same day once more, this time with the calendar reopened; it still pays nothing.
    claimOn(2026y / December / 30d);
    claimOn(2026y / December / 31d);
    claimOn(2027y / January / 1d);  // across the year
    claimOn(2027y / January / 2d);  // past the last day: round again
    // January 2 was day 1 of a new round, so an unbroken streak would give 22 next. The missed
    // January 3 makes it 11 again.
    claimOn(2027y / January / 4d);  // a day missed
    // Seven claims were tried and five paid out; the two repeats on December 30 left no entry.
    EXPECT_EQ(claimed, (std::vector<int>{11, 22, 33, 11, 11}));
    EXPECT_EQ(rt.GetPrefs().GetString(kDailyLastClaimKey), "2027-01-04");
}

}  // namespace
}  // namespace kep::mobile
