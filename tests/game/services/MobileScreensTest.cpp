// The start screen's service components against the scripted platform: consent, banners, the
// privacy link, the rating prompt's event and the daily calendar's item names.
#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "game/core/EventManager.hpp"
#include "game/services/DailyRewards.hpp"
#include "game/services/GDPRPopupUI.hpp"
#include "game/services/PrivacyPolicy.hpp"
#include "game/services/RateUs.hpp"
#include "mobile/ScriptedServices.hpp"
#include "ui/CanvasGroup.hpp"

namespace kep {
namespace {

// Gives each test a fresh runtime with the scripted platform installed and nothing else. Tests add
// the one component they need, call it as a screen's button would, and read from the platform what
// it was asked to do. Saved settings are cleared first, so the consent question starts out
// unanswered.
class MobileScreensTest : public ::testing::Test {
  protected:
    MobileScreensTest() : platform(mobile::ScriptedServices::Install(rt)) { rt.GetPrefs().DeleteAll(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) rt.Tick(0.02f);
    }
    // Settings written by the components land in a folder of the test's own.
    Runtime rt{RuntimeOptions{1, ::testing::TempDir() + "kep-services-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()}};
    mobile::ScriptedServices platform;
};

TEST_F(MobileScreensTest, ConfirmingWithoutAChoiceGivesTheNonPersonalisedAnswerAndKeepsIt) {
    SceneObject& object = rt.CreateObject("Consent");
    auto& group = object.AddComponent<CanvasGroup>();
    auto& popup = object.AddComponent<GDPRPopupUI>();
    popup.displayCanvas = Ref<CanvasGroup>(group);
    rt.GetPrefs().SetInt("HouseAdvertsEnabled", 1);
    Run(1);
    EXPECT_TRUE(popup.Showing()) << "asked while unanswered";
    popup.ConfirmSettings();
    EXPECT_EQ(platform.adverts->consent, false);
    // The default of -1 tells a stored refusal, 0, from nothing having been stored.
    EXPECT_EQ(rt.GetPrefs().GetInt("AdvertConsent", -1), 0);
    // Only a lower bound: the adverts must have been initialised by now, and how many times is
    // left open.
    EXPECT_GE(platform.adverts->initializeCalls, 1);
    EXPECT_FALSE(popup.Showing());
}

TEST_F(MobileScreensTest, OnlyTheStandardAndSmartKindsShowFromTheConsentBanner) {
    auto& popup = rt.CreateObject("Consent").AddComponent<GDPRPopupUI>();
    const struct {
        mobile::BannerType type;
        bool shown;
    } cases[] = {{mobile::BannerType::Banner, true},
                 {mobile::BannerType::SmartBanner, true},
                 {mobile::BannerType::LargeBanner, false},
                 {mobile::BannerType::MediumRectangle, false}};
    for (const auto& c : cases) {
        // Cleared in each round, or the true left by SmartBanner would carry over into the
        // LargeBanner case.
        platform.adverts->bannerShown = false;
        popup.bannerType = c.type;
        popup.ShowBannerADs();
        EXPECT_EQ(platform.adverts->bannerShown, c.shown) << static_cast<int>(c.type);
    }
    popup.bannerType = mobile::BannerType::LargeBanner;
    // Unlike ShowBannerADs, this call does not look at the chosen kind: with LargeBanner set, the
    // platform is still asked for a plain Banner.
    popup.ShowBanner();
    EXPECT_TRUE(platform.adverts->bannerShown);
    EXPECT_EQ(platform.adverts->bannerType, mobile::BannerType::Banner);
}

TEST_F(MobileScreensTest, ThePrivacyLinkOpensOnlyWebAddressesAndNamesTheRefusal) {
    auto& policy = rt.CreateObject("Privacy").AddComponent<PrivacyPolicy>();
    EXPECT_TRUE(policy.OpenURL()) << "the shipped default";
    // Other schemes, an https address with no host, one with a space where the host should start,
    // one with shell characters and a line break, and text shaped like a command option.
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "https://", "https:// evil",
                             "https://a.example/$(reboot)\n", "--help"};
    for (const char* url : refused) {
        // A new capture for each address, so every refusal has to log its own warning and cannot
        // pass on an earlier one.
        LogCapture log;
        policy.policyURL = url;
        EXPECT_FALSE(policy.OpenURL()) << url;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "PrivacyPolicy on 'Privacy': refused to open policyURL, which is "
                                                    "not an http or https address with a host"))
            << url;
    }
    // The single entry comes from the first call with the default address, so none of the refused
    // ones got as far as the browser.
    EXPECT_EQ(platform.browser->opened, std::vector<std::string>{"https://kep-game.example/privacy"});
}

// Collects the names raised on the global event for as long as it lives. The event is static and
// outlasts the test, so the destructor must unsubscribe with the same object and method pair, or
// later events would call into a dead object. Each name is copied into a string because a view
// need not stay valid after the call.
struct HeardNames {
    HeardNames() { EventManager::EventTriggerByName.Subscribe({this, &HeardNames::Heard}); }
    ~HeardNames() { EventManager::EventTriggerByName.Unsubscribe({this, &HeardNames::Heard}); }
    void Heard(std::string_view name) { names.emplace_back(name); }
    std::vector<std::string> names;
};

TEST_F(MobileScreensTest, RatingRaisesRateUsCompleteAndOtherAnswersRaiseNothing) {
    auto& rate = rt.CreateObject("Rate").AddComponent<RateUs>();
    HeardNames heard;
    // Each call reports one custom event to the rating service, and the prompt appears only if the
    // service then agrees to it.
    rate.IncreasePopupEvent();
    EXPECT_EQ(platform.rating->customEvents, 1);
    EXPECT_EQ(platform.rating->prompts, 0) << "the service said not yet";
    platform.rating->shouldShow = true;
    rate.IncreasePopupEvent();
    EXPECT_EQ(platform.rating->prompts, 1);
    platform.rating->Answer(mobile::RatingAnswer::Later);
    platform.rating->Answer(mobile::RatingAnswer::Never);
    EXPECT_TRUE(heard.names.empty());
    platform.rating->Answer(mobile::RatingAnswer::Rated);
    EXPECT_EQ(heard.names, std::vector<std::string>{"RateUsComplete"});
    // The prompt's answer can arrive after its screen is gone. The recorder is still subscribed,
    // so a count that stays at 1 shows that the destroyed component no longer passes the answer
    // on.
    rt.Destroy(rate.GetObject());
    Run(1);
    platform.rating->Answer(mobile::RatingAnswer::Rated);
    EXPECT_EQ(heard.names.size(), 1u) << "no listener once the component is gone";
}

TEST(DailyRewardsItemName, TheFirstPieceBeforeTheSeparator) {
    const struct {
        const char* name;
        const char* separator;
        const char* item;
    } cases[] = {{"Battery_3", "_", "Battery"}, {"Battery", "_", ""},   {"_Battery", "_", ""},
                 {"a::b::c", "::", "a"},       {"Battery_3", "", ""},  {"", "_", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(DailyRewards::GetItemName(c.name, c.separator), c.item) << c.name << " / " << c.separator;
}

}  // namespace
}  // namespace kep
