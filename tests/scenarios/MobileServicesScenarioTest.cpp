// The mobile services in the shipped game, played through the input source: the consent question,
// the banner and the daily reward on the start screen (offline provider, on a date the test sets),
// the stash's rewarded battery and the death screen's rewarded revive, and the interstitial rules
// on the way back to the title (scripted platform).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Log.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/Health.hpp"
#include "game/core/FreezeReasons.hpp"
#include "game/services/ADManager.hpp"
#include "game/services/ADUIController.hpp"
#include "game/services/GDPRPopupUI.hpp"
#include "game/services/PrivacyPolicy.hpp"
#include "inventory/Inventory.hpp"
#include "mobile/OfflineServices.hpp"
#include "mobile/ScriptedServices.hpp"
#include "ui/Button.hpp"
#include "ui/Text.hpp"
#include "ui/UIEventSystem.hpp"
#include "InputScript.hpp"
#include "ScriptPlayer.hpp"
#include "ShippedGameFixture.hpp"

namespace kep {
namespace {

using namespace std::chrono;

// Plays whole launches of the game against a replaceable services layer. A test sets the fixture's
// fields first and then boots, because OnRuntimeCreated reads them while the new runtime is being
// set up; a later change to the switches waits for the next boot. Preferences outlive a restart,
// which is how an answered question or a claimed reward is carried from one launch to the next.
// Offline boots are judged by what the screen shows, scripted ones also by the counters and
// records in platform.
std::string ReadFile(const char* path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MobileServicesScenario : public ShippedGameFixture {
  protected:
    MobileServicesScenario() : ShippedGameFixture("kep-mobile-scenario") {}

    // Each boot: the settings the test asks for, then the offline provider on the test's date or
    // the scripted platform.
    void OnRuntimeCreated() override {
        // The key is deleted rather than set to 0, so the switched-off test sees the true default.
        // Merely skipping the write would leave a 1 stored by an earlier boot in force.
        if (switchedOn)
            rt->GetPrefs().SetInt("HouseAdvertsEnabled", 1);
        else
            rt->GetPrefs().DeleteKey("HouseAdvertsEnabled");
        // Nothing is erased when consentGiven is false: an answer given during the test has to
        // survive the restart, and the consent test depends on that.
        if (consentGiven) rt->GetPrefs().SetInt(GDPRPopupUI::ConsentKey, 0);
        if (scripted)
            platform = mobile::ScriptedServices::Install(*rt);
        else
            mobile::MobileServices::Install(*rt, mobile::MakeOfflineServices(*rt, [this] { return today; }));
    }
    // The flag must be set before the restart, since the restart is what calls OnRuntimeCreated.
    void Boot(bool scriptedPlatform) {
        scripted = scriptedPlatform;
        QuitAndRestart();
    }

    // A path that finds nothing counts as not shown, so a false result does not prove that the
    // panel exists.
    [[nodiscard]] bool Shown(const char* path) const {
        SceneObject* o = rt->Find(path);
        return o && o->ActiveInHierarchy();
    }
    // Asks the popup component as well, so an active popup object whose question is not up counts
    // as not shown.
    [[nodiscard]] bool ConsentShown() const {
        SceneObject* o = rt->Find("MobileServices/ConsentPopup");
        return o && o->GetComponent<GDPRPopupUI>()->Showing();
    }
    // Has no null check: the path must lead to an object that Find can see and that carries a
    // Text.
    [[nodiscard]] const std::string& TextAt(const std::string& path) const {
        return rt->Find(path)->GetComponent<Text>()->text;
    }
    // The wait is capped at 600 frames, 12 s at 50 frames a second, so a level that never loads
    // fails the assertion instead of hanging. A failed ASSERT here leaves only this helper; the
    // calling test runs on.
    void ToLevel1() {
        Click("Menu/NewGameButton");
        for (int i = 0; i < 600 && rt->Scenes().ActiveSceneName() != "Level1"; ++i) Run(1);
        ASSERT_EQ(rt->Scenes().ActiveSceneName(), "Level1");
        Run(40);
        // A new game opens with the introduction, which lies over the HUD until skipped.
        if (rt->Find("OnboardingCanvas/Onboarding/Panel/Skip")) Click("OnboardingCanvas/Onboarding/Panel/Skip");
    }
    void BackToTitle() {
        Press("Pause");
        Click("HUD/PauseMenu/Panel/Quit");
        for (int i = 0; i < 600 && rt->Scenes().ActiveSceneName() != "StartScreen"; ++i) Run(1);
        ASSERT_EQ(rt->Scenes().ActiveSceneName(), "StartScreen");
        Run(10);
    }

    bool switchedOn = true;
    // Stores the answer 0 ahead of the boot, so tests about other services start with the consent
    // question already settled.
    bool consentGiven = false;
    bool scripted = false;
    // The offline provider reads this through a lambda that captures the fixture, so it gets the
    // present value whenever it asks for the date.
    year_month_day today = 2026y / December / 25d;
    // Assigned on scripted boots only; read it after Boot(true).
    mobile::ScriptedServices platform;
};

constexpr const char* kBanner = "Adverts/AdvertPanels/Banner";
constexpr const char* kDaily = "MobileServices/DailyReward/Panel";

TEST_F(MobileServicesScenario, SwitchedOffByDefaultNothingIsAskedShownOrOffered) {
    switchedOn = false;
    Boot(false);
    Run(30);
    EXPECT_FALSE(ConsentShown());
    EXPECT_FALSE(Shown(kBanner));
    EXPECT_FALSE(Shown(kDaily));
    EXPECT_FALSE(ADManager::Instance()->RewardedAdvertReady());
    EXPECT_FALSE(rt->GetPrefs().HasKey(GDPRPopupUI::ConsentKey));
}

TEST_F(MobileServicesScenario, ConsentIsAskedOnTheFirstRunStoredAndRespectedAfterwards) {
    Boot(false);
    std::string error;
    auto script = app::ParseInputScript(ReadFile("content/scripts/services.txt"), "services.txt", error);
    ASSERT_TRUE(script) << error;
    app::ScriptPlayer input(std::move(*script));
    EXPECT_TRUE(ConsentShown());
    EXPECT_FALSE(Shown(kBanner)) << "no advert before the answer";
    for (long frame = 1; frame <= 60; ++frame) {
        // Script input goes in before the tick of the same frame number, so that tick already sees
        // it. Numbering starts at 1.
        input.BeforeFrame(frame, *rt);
        rt->Tick(kDt);
    }
    EXPECT_FALSE(ConsentShown());
    // The fallback of -1 tells a stored 0 from no answer at all.
    EXPECT_EQ(rt->GetPrefs().GetInt(GDPRPopupUI::ConsentKey, -1), 0);
    EXPECT_TRUE(Shown(kBanner));
    EXPECT_EQ(TextAt(std::string(kBanner) + "/Text"), "KEP house banner - not personalised");

    QuitAndRestart();
    Run(10);
    EXPECT_FALSE(ConsentShown()) << "asked once";
    EXPECT_TRUE(Shown(kBanner)) << "the stored answer lets the banner show at once";
    EXPECT_EQ(TextAt(std::string(kBanner) + "/Text"), "KEP house banner - not personalised");

    // consentGiven is still false, so this boot writes no answer itself: the value that reaches
    // the platform is the one the script's click stored.
    Boot(true);
    EXPECT_EQ(platform.adverts->consent, false) << "the stored answer reaches the platform";
}

TEST_F(MobileServicesScenario, ThePrivacyLinkOpensTheShippedPageAndRefusesAnAddressThatIsNoWebPage) {
    Boot(true);
    ASSERT_TRUE(ConsentShown());
    const std::string link = "MobileServices/ConsentPopup/Box/Privacy";
    Click(link);
    EXPECT_EQ(platform.browser->opened, std::vector<std::string>{"https://kep-game.example/privacy"});
    // What a level designer's typo or a hostile file would put there.
    auto* policy = rt->Find("MobileServices/ConsentPopup")->GetComponent<PrivacyPolicy>();
    policy->policyURL = "file:///etc/passwd";
    // Capturing starts after the first click, so the single warning counted below belongs to the
    // refused address.
    LogCapture log;
    Click(link);
    EXPECT_EQ(platform.browser->opened.size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(ConsentShown()) << "the question is still there to answer";
}

TEST_F(MobileServicesScenario, TheDailyRewardShowsOnceADayAndItsStreakFollowsTheDate) {
    consentGiven = true;
    Boot(false);
    ASSERT_TRUE(Shown(kDaily));
    EXPECT_EQ(TextAt(std::string(kDaily) + "/Box/Day"), "Day 1 of 7: 1 x Battery");
    LogCapture log;
    Click(std::string(kDaily) + "/Box/Claim");
    EXPECT_FALSE(Shown(kDaily));
    EXPECT_TRUE(log.Contains("Daily reward claimed: day 1, 1 x Battery"));

    QuitAndRestart();
    EXPECT_FALSE(Shown(kDaily)) << "claimed today";
    const struct {
        year_month_day date;
        const char* text;
    } days[] = {{2026y / December / 26d, "Day 2 of 7: 1 x Battery"},
                {2026y / December / 27d, "Day 3 of 7: 2 x Battery"},
                {2026y / December / 29d, "Day 1 of 7: 1 x Battery"}};  // the 28th missed
    // Each pass claims its reward, and the next pass builds on that claim: the 25th was day 1, so
    // the 26th gives day 2 and the 27th day 3. The 29th comes two days after the last claim, and
    // the streak falls back to day 1.
    for (const auto& d : days) {
        today = d.date;
        QuitAndRestart();
        ASSERT_TRUE(Shown(kDaily)) << mobile::IsoDate(d.date);
        EXPECT_EQ(TextAt(std::string(kDaily) + "/Box/Day"), d.text);
        Click(std::string(kDaily) + "/Box/Claim");
    }
}

TEST_F(MobileServicesScenario, AClosedDailyRewardIsNotOfferedAgainOnTheWayBackToTheTitle) {
    consentGiven = true;
    Boot(false);
    ASSERT_TRUE(Shown(kDaily));
    // Read after the boot, so this launch is already in the number and coming back to the title
    // must leave it unchanged.
    const int launches = rt->GetPrefs().GetInt(mobile::kRatingEventsKey, 0);
    Click(std::string(kDaily) + "/Box/Close");
    ToLevel1();
    BackToTitle();
    EXPECT_FALSE(Shown(kDaily)) << "once a launch";
    EXPECT_EQ(rt->GetPrefs().GetInt(mobile::kRatingEventsKey, 0), launches) << "the rating counts launches";
    QuitAndRestart();
    EXPECT_TRUE(Shown(kDaily)) << "still unclaimed: offered at the next launch";
}

TEST_F(MobileServicesScenario, TheStashsRewardedBatteryGrantsOnceOnACompletedAdvertOnly) {
    consentGiven = true;
    Boot(true);
    ToLevel1();
    WalkTo(-6.0f, 2.0f);
    Press("Interact");
    ASSERT_TRUE(Shown("HUD/StashPanel/WatchForBattery"));
    const std::string label = "HUD/StashPanel/WatchForBattery/Label";
    Button* watch = rt->Find("HUD/StashPanel/WatchForBattery")->GetComponent<Button>();
    Inventory& stash = *Inventory::Find(*rt, "StashInventory", "Player1");
    Character* player = rt->FindWithTag("Player")->GetComponent<Character>();
    // Grants are measured against this count because the stash may already hold batteries.
    const int before = stash.QuantityOf("Battery");
    EXPECT_TRUE(watch->interactable);

    // Held open: everyone waits, for this reason only.
    platform.adverts->rewardedEnding = mobile::ScriptedAdverts::Ending::Held;
    // The held advert stays open after the click, which leaves a moment to check the freeze before
    // FinishRewarded completes it.
    Click("HUD/StashPanel/WatchForBattery");
    EXPECT_TRUE(player->IsFrozenBy(FreezeReasons::RewardedAdvert));
    ASSERT_TRUE(platform.adverts->FinishRewarded(true));
    EXPECT_FALSE(player->IsFrozenBy(FreezeReasons::RewardedAdvert));
    EXPECT_EQ(stash.QuantityOf("Battery"), before + 1);
    Run(1);
    // One frame of 0.02 s into a 30 s cool-down leaves 29.98 s, shown as whole seconds rounded
    // down.
    EXPECT_EQ(TextAt(label), "00:29");
    EXPECT_FALSE(watch->interactable);
    Click("HUD/StashPanel/WatchForBattery");  // cooling down: no second advert
    EXPECT_EQ(platform.adverts->rewardedShown, 1);
    // 30 s at 50 frames a second; the frames already run since the grant carry it past the end.
    Run(30 * 50);
    EXPECT_EQ(TextAt(label), "Watch for a battery");
    EXPECT_TRUE(watch->interactable);

    platform.adverts->rewardedEnding = mobile::ScriptedAdverts::Ending::ClosedEarly;
    Click("HUD/StashPanel/WatchForBattery");
    EXPECT_EQ(platform.adverts->rewardedShown, 2);
    EXPECT_EQ(stash.QuantityOf("Battery"), before + 1) << "closed early: nothing";
    EXPECT_TRUE(watch->interactable) << "and no cool-down";
}

TEST_F(MobileServicesScenario, TheDeathScreensRewardedReviveGetsThePlayerUpWhereItFell) {
    consentGiven = true;
    Boot(true);
    ASSERT_TRUE(rt->Scenes().LoadSceneNow("StealthTest"));  // the run's advert manager stays
    std::string text = ReadFile("content/scripts/death.txt");
    std::string kept, line;
    std::istringstream in(text);
    // Reuses the shipped death script up to the death screen but drops its Retry and quit lines,
    // so that the revive button can be clicked at frame 1240 instead. The remaining 60 frames, one
    // second at this test's 60 a second, let the revive finish.
    while (std::getline(in, line))
        if (line.find("Retry") == std::string::npos && line.find("quit") == std::string::npos) kept += line + "\n";
    kept += "1240 click HUD/DeathScreen/Panel/WatchToRevive\n1300 quit\n";
    std::string error;
    auto script = app::ParseInputScript(kept, "death.txt", error);
    ASSERT_TRUE(script) << error;
    app::ScriptPlayer input(std::move(*script));
    SceneObject* player = rt->FindWithTag("Player");
    LogCapture log;
    for (long frame = 1; frame <= 1300; ++frame) {
        input.BeforeFrame(frame, *rt);
        rt->Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(platform.adverts->rewardedShown, 1);
    EXPECT_TRUE(log.Contains("Player Revived"));
    // Compares object identity: a reloaded level would have built another player object.
    EXPECT_EQ(rt->FindWithTag("Player"), player) << "revived in place, not reloaded";
    EXPECT_FALSE(player->GetComponent<Health>()->IsDead());
    EXPECT_FALSE(Shown("HUD/DeathScreen/Panel"));
    // Zero means that neither the death nor the advert left a freeze reason behind.
    EXPECT_EQ(player->GetComponent<Character>()->FreezeReasonCount(), 0u);
}

TEST_F(MobileServicesScenario, InterstitialsSkipTheFirstRequestThenKeepTheSessionAndTimeRules) {
    consentGiven = true;
    Boot(true);
    // Fetched once and used after several scene changes, so this relies on the controller
    // outliving level loads.
    auto* ui = rt->FindObjectOfType<ADUIController>(true);
    ASSERT_NE(ui, nullptr);
    Run(60);
    EXPECT_EQ(platform.adverts->interstitialsShown, 0) << "the title at start-up";
    ToLevel1();
    BackToTitle();
    Run(150);
    EXPECT_EQ(platform.adverts->interstitialsShown, 0) << "one request of the two the session needs";
    ToLevel1();
    BackToTitle();
    Run(150);
    EXPECT_EQ(platform.adverts->interstitialsShown, 0) << "two, but within 90 s of start-up";
    ToLevel1();
    // 4500 frames are 90 s in the level alone, so the time rule is met whatever the earlier trips
    // took. The two earlier returns already satisfy the session count.
    Run(90 * 50);
    BackToTitle();
    bool popupSeen = false;
    // The popup comes and goes within these 3 s, so it is sampled every frame; a single look at
    // the end would miss it.
    for (int i = 0; i < 150; ++i) {
        Run(1);
        popupSeen = popupSeen || ui->BreakTimePopupShown();
    }
    EXPECT_TRUE(popupSeen);
    EXPECT_FALSE(ui->BreakTimePopupShown());
    EXPECT_EQ(platform.adverts->interstitialsShown, 1);
}

}  // namespace
}  // namespace kep
