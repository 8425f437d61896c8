// The advert manager's rules against the scripted platform: which interstitial requests show, the
// rewarded round trip into a button and its cool-down, and freezing for its own reason only.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/character/Character.hpp"
#include "game/core/FreezeReasons.hpp"
#include "game/core/KepLevelManager.hpp"
#include "game/services/ADUIController.hpp"
#include "game/services/KepADManager.hpp"
#include "game/services/RewardADCallbackBase.hpp"
#include "mobile/ScriptedServices.hpp"
#include "ui/Button.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Text.hpp"

namespace kep {
namespace {

// One frame of game time in seconds, so 50 frames make a second. Both ways of running frames use
// it, and the waits in the tests are worked out from it.
constexpr float kDt = 0.02f;

// Holds a runtime of its own with the scripted platform installed and one advert manager, with no
// scene loaded. Tests change the manager's public settings, make a request, run frames, and then
// read the platform's counters to learn what was really shown. Both advert kinds are switched on
// here, so a test that sees nothing shown is seeing a rule at work.
class AdvertManagerTest : public ::testing::Test {
  protected:
    // Install needs the runtime, so rt must stay declared above platform: members are built in
    // that order. Saved settings are cleared because the folder is named after the test and a
    // later run would find the same one. The single frame at the end lets the manager start before
    // a test changes its rules.
    AdvertManagerTest() : platform(mobile::ScriptedServices::Install(rt)) {
        rt.GetPrefs().DeleteAll();
        manager = &rt.CreateObject("Adverts").AddComponent<KepADManager>();
        manager->showInterstitials = true;
        manager->showRewardADs = true;
        Run(1);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) rt.Tick(kDt);
    }
    // Adding a half rounds to the nearest frame. Without it a quotient such as 0.6 / 0.02, which
    // may come out just under 30 in floating point, would be cut to 29.
    void RunSeconds(float seconds) { Run(static_cast<int>(seconds / kDt + 0.5f)); }
    // A request once the start-up one is behind, and time for its routine to finish.
    int Request() {
        manager->appStartFlag = true;
        // Taking the difference makes the result belong to this request alone, 0 or 1 in the tests
        // below, however many adverts were shown earlier.
        const int before = platform.adverts->interstitialsShown;
        manager->TryShowInterstitial();
        Run(5);
        return platform.adverts->interstitialsShown - before;
    }

    // Settings written by the components land in a folder of the test's own.
    Runtime rt{RuntimeOptions{1, ::testing::TempDir() + "kep-services-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()}};
    mobile::ScriptedServices platform;
    KepADManager* manager = nullptr;
};

TEST_F(AdvertManagerTest, TheFirstRequestAfterStartUpShowsNothingAndIsNotCounted) {
    // With the flag still down this request is used up in raising it, and the counter stays at 0.
    // The second request is counted at once, before a frame runs, but its advert is looked for
    // only after the routine has had its frames.
    manager->TryShowInterstitial();
    Run(5);
    EXPECT_EQ(platform.adverts->interstitialsShown, 0);
    EXPECT_EQ(manager->_currentInterval, 0);
    EXPECT_TRUE(manager->appStartFlag);
    manager->TryShowInterstitial();
    EXPECT_EQ(manager->_currentInterval, 1);
    Run(5);
    EXPECT_EQ(platform.adverts->interstitialsShown, 1);
}

TEST_F(AdvertManagerTest, TheTimeRuleKeepsTheMinimumBetweenInterstitialsNotTwiceIt) {
    manager->useTimeInterval = true;
    manager->_minIntervalTimeBetweenInterstitials = 10.0f;
    EXPECT_EQ(Request(), 0) << "start-up counts as the last one";
    // Request runs five frames itself, 0.1 s, which adds to the waits. The refused request
    // therefore comes about 9.6 s after the last advert, and the accepted one about 10.3 s after
    // it.
    RunSeconds(10.0f);
    EXPECT_EQ(Request(), 1);
    RunSeconds(9.5f);
    EXPECT_EQ(Request(), 0);
    RunSeconds(0.6f);
    EXPECT_EQ(Request(), 1) << "ten seconds after the last one, not twenty";
}

TEST_F(AdvertManagerTest, TheSessionRuleShowsEveryNthCountedRequest) {
    manager->useSessionInterval = true;
    manager->interstitialADInterval = 3;
    // With an interval of 3 the first two requests only count, and the third shows and sets the
    // count back to 0, twice over.
    const int expected[] = {0, 0, 1, 0, 0, 1};
    for (int shown : expected) EXPECT_EQ(Request(), shown);
    EXPECT_EQ(manager->_currentInterval, 0);
    platform.adverts->interstitialReady = false;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Request(), 0) << "nothing to show: the count goes on";
    // The count has gone past the interval of 3 without a reset, so it is a shown advert that
    // clears it and not merely reaching the number.
    EXPECT_EQ(manager->_currentInterval, 4);
}

TEST_F(AdvertManagerTest, TheBreakTimePopupRunsOnUnscaledTimeAndASecondRequestStartsNoSecondRoutine) {
    auto& ui = rt.CreateObject("Popups").AddComponent<ADUIController>();
    auto& group = rt.CreateObject("BreakTime").AddComponent<CanvasGroup>();
    // Hidden by hand first, so that a visible popup later can only be the manager's work.
    group.Hide();
    ui.breakTimePopup = Ref<CanvasGroup>(group);
    manager->_interstitialADPlayDelay = 1.0f;
    manager->appStartFlag = true;
    rt.GetTime().timeScale = 0.0f;  // a paused game
    manager->TryShowInterstitial();
    Run(4);
    EXPECT_TRUE(ui.BreakTimePopupShown());
    // This arrives 0.08 s into the one-second delay. A second routine would show a second advert,
    // so the count of 1 below proves the request was absorbed. The 1.1 s that follow outlast the
    // delay only on unscaled time, since scaled time is standing still.
    manager->TryShowInterstitial();
    RunSeconds(1.1f);
    EXPECT_FALSE(ui.BreakTimePopupShown());
    EXPECT_EQ(platform.adverts->interstitialsShown, 1);
    EXPECT_FALSE(manager->InterstitialRunning());
}

TEST_F(AdvertManagerTest, WithoutANetworkThePopupBlocksUntilARetrySucceedsOrTheGameQuits) {
    auto& ui = rt.CreateObject("Popups").AddComponent<ADUIController>();
    auto& group = rt.CreateObject("NoNetwork").AddComponent<CanvasGroup>();
    group.Hide();
    ui.internetConnectivityPopup = Ref<CanvasGroup>(group);
    manager->internetRequired = true;
    platform.reachability->answer = mobile::NetworkReachability::NotReachable;
    manager->CheckInternetConnection();
    EXPECT_TRUE(ui.InternetConnectivityPopupShown());
    // A retry asks the platform again, and with the answer unchanged the popup has to stay.
    // Carrier data then counts as a connection just as well as any other.
    ui.RetryInternetConnection();
    EXPECT_TRUE(ui.InternetConnectivityPopupShown());
    platform.reachability->answer = mobile::NetworkReachability::ReachableViaCarrierDataNetwork;
    ui.RetryInternetConnection();
    EXPECT_FALSE(ui.InternetConnectivityPopupShown());

    platform.reachability->answer = mobile::NetworkReachability::NotReachable;
    // Set only now, because with it a failed check leads to quitting. The quit is delayed: it has
    // not come after 0.9 s and has come by 1.1 s, which leaves the message time on screen.
    manager->forceClose = true;
    LogCapture log;
    manager->CheckInternetConnection();
    RunSeconds(0.9f);
    EXPECT_FALSE(rt.IsQuitting());
    RunSeconds(0.2f);
    EXPECT_TRUE(rt.IsQuitting());
    EXPECT_TRUE(log.Contains("Quitting App"));
}

// Adds a button, its label and a rewarded callback, all on one object, to the manager of the base
// fixture. A test starts an advert through the callback, and the scripted ending decides whether
// the success event is raised. The counter then tells how often a reward was granted, while the
// button and the label show the cool-down.
class RewardedTest : public AdvertManagerTest {
  protected:
    RewardedTest() {
        SceneObject& object = rt.CreateObject("Watch");
        button = &object.AddComponent<Button>();
        label = &object.AddComponent<Text>();
        label->text = "Watch";
        revive = &object.AddComponent<ReviveADCallback>();
        // The references are set before the first frame, so the component has its button and label
        // when it first updates. The label already reads "Watch", which is the text that must come
        // back after a cool-down.
        revive->callbackButton = Ref<Button>(*button);
        revive->timerText = Ref<Text>(*label);
        revive->OnADSuccess.Add([this] { ++successes; });
        // Short enough to run through in a test: five seconds are 250 frames.
        manager->rewardAdInterval = 5.0f;
        Run(1);
    }
    ReviveADCallback* revive = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    int successes = 0;
};

TEST_F(RewardedTest, ACompletedAdvertRewardsOnceThenCoolsDownShowingTheTimeLeft) {
    EXPECT_TRUE(button->interactable) << "offered while an advert is ready";
    LogCapture log;
    // The scripted advert plays to its end inside this call, so the reward and the disabled button
    // can be checked before a frame has run.
    revive->PlayRewardAD();
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(log.Contains("Player Revived"));
    EXPECT_FALSE(button->interactable);
    Run(1);
    // The label is rewritten by the frame, not by the call. One frame leaves 5 - 0.02 = 4.98 s,
    // and the fraction is dropped, giving 4.
    EXPECT_EQ(label->text, "00:04");
    RunSeconds(3.9f);
    // After 196 frames 3.92 s have passed and 1.08 s are left, shown as 1. The next 55 frames
    // reach 5.02 s, just past the end.
    EXPECT_EQ(label->text, "00:01");
    EXPECT_FALSE(button->interactable);
    RunSeconds(1.1f);
    EXPECT_EQ(label->text, "Watch");
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(manager->listener.Get()) << "the listener is forgotten once it has been called";
}

TEST_F(RewardedTest, AnAdvertClosedEarlyOrUnavailableGrantsNothingAndStartsNoCoolDown) {
    // The advert does get shown and is left before its end, which is a different path from having
    // none to show, tried further down.
    platform.adverts->rewardedEnding = mobile::ScriptedAdverts::Ending::ClosedEarly;
    revive->PlayRewardAD();
    Run(2);
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(revive->CoolingDown());
    EXPECT_EQ(label->text, "Watch");

    platform.adverts->rewardedReady = false;
    LogCapture log;
    revive->PlayRewardAD();
    EXPECT_TRUE(log.Contains("Reward AD not Available"));
    // The 1 is the advert that was closed early; the unavailable request added nothing to it.
    EXPECT_EQ(platform.adverts->rewardedShown, 1);
    Run(1);
    EXPECT_FALSE(button->interactable) << "not offered while no advert is ready";
    platform.adverts->rewardedReady = true;
    // The button is brought up to date by the frame, so each change of readiness needs a Tick
    // before it can be seen.
    Run(1);
    EXPECT_TRUE(button->interactable);
}

TEST(RewardedCoolDown, RemainingTimeReadsAsMinutesAndSeconds) {
    const struct {
        float seconds;
        // Fractions are cut off and negative times read as zero. 65.5 s gives one minute and 5 s,
        // and 600 s fills both minute digits.
        const char* text;
    } cases[] = {{4.98f, "00:04"}, {0.0f, "00:00"}, {-1.0f, "00:00"}, {65.5f, "01:05"}, {600.0f, "10:00"}};
    for (const auto& c : cases) EXPECT_EQ(RewardADCallbackBase::FormatRemaining(c.seconds), c.text) << c.seconds;
}

TEST_F(RewardedTest, CharactersFreezeWhileTheAdvertPlaysAndOnlyItsOwnReasonIsReleased) {
    auto& level = rt.CreateObject("Level").AddComponent<KepLevelManager>();
    SceneObject& enemyObject = rt.CreateObject("Enemy");
    Character& enemy = enemyObject.AddComponent<Character>();
    // The manager is never handed the enemy: it gets to the characters through the level manager's
    // list.
    level.EnemyCharacters.push_back(Ref<Character>(enemy));
    manager->freezeCharacters = true;
    Run(2);
    enemy.Freeze(FreezeReasons::DeathScreen);
    // Held keeps the advert open after the call returns. With an ending that finishes inside the
    // call, the frozen state could not be observed at all.
    platform.adverts->rewardedEnding = mobile::ScriptedAdverts::Ending::Held;
    revive->PlayRewardAD();
    EXPECT_TRUE(enemy.IsFrozenBy(FreezeReasons::RewardedAdvert));
    // The end of the advert is what releases the freeze, so the checks after it mean nothing if
    // this fails, hence the ASSERT.
    ASSERT_TRUE(platform.adverts->FinishRewarded(true));
    EXPECT_FALSE(enemy.IsFrozenBy(FreezeReasons::RewardedAdvert));
    EXPECT_TRUE(enemy.IsFrozenBy(FreezeReasons::DeathScreen)) << "another reason's freeze is kept";

    // Unavailable: released at once; a manager that froze nothing releases nothing.
    platform.adverts->rewardedReady = false;
    revive->PlayRewardAD();
    EXPECT_FALSE(enemy.IsFrozenBy(FreezeReasons::RewardedAdvert));
    enemy.Freeze(FreezeReasons::RewardedAdvert);  // someone else's use of the reason
    manager->freezeCharacters = false;
    revive->PlayRewardAD();
    EXPECT_TRUE(enemy.IsFrozenBy(FreezeReasons::RewardedAdvert));
}

TEST_F(AdvertManagerTest, AnItemButtonWithoutItsPermanentInventoryIsNotOfferedAndPlaysNothing) {
    SceneObject& object = rt.CreateObject("Buy");
    Button& button = object.AddComponent<Button>();
    // Capturing starts before the component is added, because the error is logged while it starts
    // up and not when the button is pressed.
    LogCapture log;
    auto& purchase = object.AddComponent<PurchaseADCallback>();  // TargetInventoryName "MainInventory"
    purchase.callbackButton = Ref<Button>(button);
    Run(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Main Inventory not Found"));
    // The scripted platform has an advert ready by default, so it is the lacking inventory that
    // keeps the button off. PlayRewardAD turns back for the same reason before it reaches the
    // platform.
    EXPECT_FALSE(button.interactable);
    purchase.PlayRewardAD();
    EXPECT_EQ(platform.adverts->rewardedShown, 0);
}

}  // namespace
}  // namespace kep
