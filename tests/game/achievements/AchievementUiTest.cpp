// The achievements window's tiles and message line, and the completion pop-up.
#include <gtest/gtest.h>

#include "game/achievements/AchievementNotificationUI.hpp"
#include "game/achievements/AchievementTestSupport.hpp"
#include "game/achievements/AchievementThumbnailButton.hpp"
#include "game/achievements/AchievementUI.hpp"
#include "ui/Button.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Image.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Slider.hpp"
#include "ui/Text.hpp"

namespace kep {
namespace {

// Puts the achievement windows together from bare UI components and checks what they show as the
// manager's records change. Tiles are refreshed by calling UpdateUI, while the window and the
// pop-up react to events, so the latter get a few ticks to start up first. Timed parts are checked
// by running the clock to just before and just after the moment something should change. The
// pop-up tests also follow the pool, from which a notifier is taken for a show and to which it
// goes back afterwards.
class AchievementUiTest : public test::AchievementFixture {
  protected:
    template <class T>
    T& Child(SceneObject& parent, const std::string& name) {
        SceneObject& o = rt.CreateObject(name, &parent);
        o.AddComponent<RectTransform>();
        return o.AddComponent<T>();
    }
    AchievementThumbnailButton& MakeTile(AchievementSO* record) {
        SceneObject& o = rt.CreateObject("Tile");
        o.AddComponent<RectTransform>();
        auto& tile = o.AddComponent<AchievementThumbnailButton>();
        tile.title = Child<Text>(o, "Title");
        tile.description = Child<Text>(o, "Description");
        tile.progressCount = Child<Text>(o, "Progress");
        tile.rewardCount = Child<Text>(o, "Reward");
        tile.slider = Child<Slider>(o, "Bar");
        tile.icon = Child<Image>(o, "Icon");
        tile.thumbnailBG = o.AddComponent<Image>();
        Button& claim = Child<Button>(o, "Claim");
        // Hidden from the start, so a claim button that shows later was switched on by the tile
        // itself.
        claim.GetObject().SetActive(false);
        tile.ClaimButton = claim;
        tile.descriptionDisabled = Color{0.5f, 0.5f, 0.5f, 1.0f};
        tile.achievement = record;
        return tile;
    }
};

TEST_F(AchievementUiTest, TilesShowProgressClaimAndDone) {
    MakeStash(4);
    auto& m = MakeManager({Record("Photographer", 3, ItemOf("Medkit"), 1), Record("OnDeath", 1)});
    // The tile points at the manager's own record, so progress made through the manager appears at
    // the next UpdateUI. The stash made above is what lets the Medkit claim succeed.
    AchievementThumbnailButton& rewarded = MakeTile(m.GetAchievementFromMainList("Photographer"));
    AchievementThumbnailButton& plain = MakeTile(m.GetAchievementFromMainList("OnDeath"));
    rewarded.UpdateUI();
    EXPECT_EQ(rewarded.progressCount->text, "0/3");
    EXPECT_EQ(rewarded.slider->Value(), 0.0f);
    EXPECT_EQ(rewarded.slider->MaxValue(), 3.0f);
    EXPECT_EQ(rewarded.rewardCount->text, "1");
    EXPECT_FALSE(rewarded.ClaimShown());

    m.IncreaseProgress("Photographer", 3);
    rewarded.UpdateUI();
    EXPECT_TRUE(rewarded.ClaimShown());
    EXPECT_EQ(rewarded.progressCount->text, "3/3");
    // The claim goes through the tile, not the manager, and changes the record; the refresh after
    // it swaps the count for a text and hides the bar.
    rewarded.ClaimAchievement();
    rewarded.UpdateUI();
    EXPECT_FALSE(rewarded.ClaimShown());
    EXPECT_EQ(rewarded.description->text, "Claimed");
    EXPECT_EQ(rewarded.progressCount->text, "claimed");
    EXPECT_FALSE(rewarded.slider->GetObject().ActiveSelf());

    m.ForceCompleteAchievement("OnDeath");
    plain.UpdateUI();
    EXPECT_EQ(plain.description->text, "Claimed") << "no reward: done as soon as it completes";
    EXPECT_EQ(plain.description->color, plain.descriptionDisabled);
    EXPECT_FALSE(plain.ClaimShown());
}

TEST_F(AchievementUiTest, AWindowMessageIsNotCutShortByAnEarlierOne) {
    MakeManager({Record("A", 1)});
    SceneObject& o = rt.CreateObject("Window");
    o.AddComponent<RectTransform>();
    auto& window = o.AddComponent<AchievementUI>();
    window.parent = o.AddComponent<CanvasGroup>();
    CanvasGroup& panel = Child<CanvasGroup>(o, "Message");
    window.errorMessagePanel = panel;
    window.errorMessageText = Child<Text>(o, "Text");
    // With 2 s per message, the first would end at 2.0 s. The second comes at 1.0 s and so lasts
    // until 3.0 s: the panel is still up at 2.5 s and gone at 3.2 s. A timer left over from the
    // first message would hide it too early.
    window.displayDuration = 2.0f;
    Run(0.05f);
    EventManager::OnEventTriggerByName("ShowAchievements");
    EXPECT_TRUE(window.WindowShown());
    EventManager::OnEventTriggerByNameAndBool("IsInventoryFull", true);
    EXPECT_EQ(window.errorMessageText->text, "To claim make space in Inventory.");
    Run(1.0f);
    EventManager::OnEventTriggerByNameAndBool("IsGameSaveAvailable", true);
    Run(1.5f);
    EXPECT_EQ(panel.alpha, 1.0f) << "the first message's time is up, the second's is not";
    EXPECT_EQ(window.errorMessageText->text,
              "Inventories will be deleted on creating new Game. Create new Game First.");
    Run(0.7f);
    EXPECT_EQ(panel.alpha, 0.0f);
    EventManager::OnEventTriggerByName("HideAchievements");
    EXPECT_FALSE(window.WindowShown());
    // Opened once more, because the window has to be showing for the unpause to prove anything.
    EventManager::OnEventTriggerByName("ShowAchievements");
    GameFlowEvent::Trigger(GameFlowEventType::UnPause);
    EXPECT_FALSE(window.WindowShown()) << "leaving the pause menu closes it";
}

class PopupTest : public AchievementUiTest {
  protected:
    void SetUp() override {
        manager = &MakeManager({Record("A", 1), Record("B", 1), Record("C", 1)});
        SceneObject& o = rt.CreateObject("Popup");
        o.AddComponent<RectTransform>();
        popup = &o.AddComponent<AchievementNotificationUI>();
        Run(0.05f);
    }
    // The notifier goes into the pool inactive, with its heading already linked. Call this before
    // the completion that should use it, since a completion that finds the pool empty shows
    // nothing.
    AchievementNotifierWindow& AddNotifier() {
        SceneObject& o = rt.CreateObject("Notifier", &popup->GetObject());
        o.AddComponent<RectTransform>();
        auto& w = o.AddComponent<AchievementNotifierWindow>();
        w.headingText = Child<Text>(o, "Heading");
        o.SetActive(false);
        popup->notifierPool.emplace_back(w);
        return w;
    }
    KepAchievementManager* manager = nullptr;
    AchievementNotificationUI* popup = nullptr;
};

// Two notifiers are pooled, so a free one is there when B completes at 0.3 s; what holds B back is
// the show in progress. By 0.7 s the window has slid to x = 0, and by 2.4 s it is hidden and back
// in the pool, making two again.
TEST_F(PopupTest, OnePopupAtATimeAndBackToThePool) {
    AchievementNotifierWindow& first = AddNotifier();
    AddNotifier();
    manager->ForceCompleteAchievement("A");
    Run(0.3f);
    manager->ForceCompleteAchievement("B");
    EXPECT_TRUE(popup->isAnimating);
    EXPECT_EQ(first.headingText->text, "A title");
    EXPECT_EQ(popup->notifierPool.size(), 1u) << "the second completion shows nothing";
    Run(0.4f);
    EXPECT_EQ(first.GetObject().GetComponent<RectTransform>()->anchoredPosition.x, 0.0f);
    Run(1.7f);
    EXPECT_FALSE(popup->isAnimating);
    EXPECT_FALSE(first.GetObject().ActiveSelf());
    EXPECT_EQ(popup->notifierPool.size(), 2u);
}

// A show that ended without clearing isAnimating would block later ones. Three different records
// are used, as a completed one cannot complete again.
TEST_F(PopupTest, EveryWayAPopupEndsLetsTheNextOneShow) {
    manager->ForceCompleteAchievement("A");
    EXPECT_FALSE(popup->isAnimating) << "empty pool";

    AchievementNotifierWindow& doomed = AddNotifier();
    manager->ForceCompleteAchievement("B");
    ASSERT_TRUE(popup->isAnimating);
    // The window disappears in the middle of its show; the pop-up has to notice this and end the
    // show without putting the dead window back.
    rt.Destroy(doomed.GetObject());
    Run(0.6f);
    EXPECT_FALSE(popup->isAnimating) << "its window was destroyed";

    AchievementNotifierWindow& next = AddNotifier();
    manager->ForceCompleteAchievement("C");
    EXPECT_TRUE(popup->isAnimating);
    EXPECT_EQ(next.headingText->text, "C title");
    popup->SetEnabled(false);
    EXPECT_FALSE(popup->isAnimating) << "switched off mid-show";
    // Just the notifier from the last show is in the pool. Had the destroyed one been returned as
    // well, there would be two.
    EXPECT_EQ(popup->notifierPool.size(), 1u);
}

}  // namespace
}  // namespace kep
