// What the tracker counts: days played, running, surviving at 1 health, photos, endings, deaths,
// ratings; and the play-date text it keeps in the settings store.
#include <gtest/gtest.h>

#include "framework/GameFlowEvent.hpp"
#include "framework/character/Health.hpp"
#include "game/achievements/AchievementTestSupport.hpp"
#include "game/achievements/AchievementTracker.hpp"
#include "game/achievements/PlayDate.hpp"
#include "game/core/KepGameManager.hpp"

namespace kep {
namespace {

using namespace std::chrono;
using test::AchievementEvents;

// Feeds the tracker stored dates, running time, health changes and game events, and reads the
// outcome back as progress in the manager. Date parsing is tested by itself first, text in and ISO
// text out. The tracker tests need a manager that holds the records to advance, so SetUpManager
// comes before MakeTracker; ticks then let the tracker start up and its timed routines run. Save
// requests are counted from the game events that the recorder collects.
TEST(PlayDateTest, ReadsIsoAndOnlyUnambiguousDeviceDates) {
    // A date with day and month in either order is taken only if it reads one way. In 12/25 and
    // 25/12 the 25 cannot be a month, and 05/05 is the same day both ways, while 04/05 gives
    // nothing. 2026-02-30 has the right shape but names no real day, and a two-digit year is
    // refused.
    const struct {
        const char* text;
        const char* expect;  // ISO, or "" for nothing
    } cases[] = {
        {"2026-12-25", "2026-12-25"},
        {"2026-12-25T00:00:00+01:00", "2026-12-25"},
        {"12/25/2026 00:00:00", "2026-12-25"},
        {"25/12/2026", "2026-12-25"},
        {"25.12.2026 00:00", "2026-12-25"},
        {"05/05/2026", "2026-05-05"},
        {"04/05/2026", ""},  // April 5th or May 4th
        {"2026-02-30", ""},
        {"2026-1-5x", ""},
        {"", ""},
        {"yesterday", ""},
        {"12/25/26", ""},
    };
    for (const auto& c : cases) {
        const auto day = ParsePlayDate(c.text);
        EXPECT_EQ(day ? FormatPlayDate(*day) : "", c.expect) << c.text;
    }
}

class AchievementTrackerTest : public test::AchievementFixture {
  protected:
    AchievementTracker& MakeTracker() {
        SceneObject& o = rt.CreateObject("Tracker");
        o.SetActive(false);
        auto& t = o.AddComponent<AchievementTracker>();
        // Half a second of running makes one step and a step is worth 1 progress, which sets the
        // numbers in the running test.
        t.stepDistInDelay = 0.5f;
        t.stepSize = 1;
        o.SetActive(true);
        return t;
    }
    // Needs SetUpManager to have run and an id from its list, as neither pointer is checked.
    int Progress(const char* id) { return manager->GetAchievementFromMainList(id)->currentProgress; }
    void SetUpManager() {
        manager = &MakeManager({Record("DailyPlayer", 3), Record("Runner", 100), Record("Survivor", 1),
                                Record("Photographer", 5), Record("EscapeEnding", 1), Record("TrappedEnding", 1),
                                Record("OnDeath", 3), Record("RateUs", 1)});
    }
    KepAchievementManager* manager = nullptr;
};

TEST_F(AchievementTrackerTest, ANewCalendarDayCountsOnceAndTheDateIsStoredAsIso) {
    const std::string today = FormatPlayDate(LocalToday());
    // Going through sys_days makes the subtraction a real calendar step, so the day before the 1st
    // falls in the previous month.
    const std::string yesterday = FormatPlayDate(year_month_day{sys_days{LocalToday()} - days{1}});
    const year_month_day y{sys_days{LocalToday()} - days{1}};
    char deviceYesterday[32];
    // Month first and without leading zeros, as in 3/17/2026 00:00:00. The casts are needed
    // because the chrono types are classes and do not match the format's number arguments.
    std::snprintf(deviceYesterday, sizeof deviceYesterday, "%u/%u/%d 00:00:00", static_cast<unsigned>(y.month()),
                  static_cast<unsigned>(y.day()), static_cast<int>(y.year()));
    // A gap of years still counts as one day: 2020-01-01 gives 1, the same as yesterday. An absent
    // or unreadable date gives 0, as there is nothing to compare with today.
    const struct {
        const char* stored;  // nullptr: no key
        int progress;
    } cases[] = {{nullptr, 0}, {today.c_str(), 0}, {yesterday.c_str(), 1}, {"not a date", 0}, {"2020-01-01", 1}};
    SetUpManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        // The manager is shared by all cases, so its records are cleared and sorted again;
        // otherwise the day counted for one case would add to the next.
        manager->ResetAchievementsRuntimeData();
        manager->InitAchievements();
        if (c.stored)
            rt.GetPrefs().SetString("LastPlayDate", c.stored);
        else
            rt.GetPrefs().DeleteKey("LastPlayDate");
        AchievementEvents events;
        AchievementTracker& tracker = MakeTracker();
        Run(0.05f);
        EXPECT_EQ(Progress("DailyPlayer"), c.progress);
        // Whatever was stored before, even nothing or nonsense, today's ISO date replaces it. A
        // save is requested just when a day was counted, hence the same number for both.
        EXPECT_EQ(rt.GetPrefs().GetString("LastPlayDate"), today);
        EXPECT_EQ(std::count(events.game.begin(), events.game.end(), "SaveAchievements"), c.progress);
        // The old tracker is destroyed and ticked away before the next case makes its own, so that
        // two never watch the same manager.
        rt.Destroy(tracker.GetObject());
        Run(0.02f);
    }
    // A device-format date of yesterday that reads one way only.
    if (y.day() > day{12} || y.day() == day{static_cast<unsigned>(y.month())}) {
        manager->ResetAchievementsRuntimeData();
        manager->InitAchievements();
        rt.GetPrefs().SetString("LastPlayDate", deviceYesterday);
        MakeTracker();
        Run(0.05f);
        EXPECT_EQ(Progress("DailyPlayer"), 1) << deviceYesterday;
    }
}

TEST_F(AchievementTrackerTest, RunningIsCreditedWhenTheRunEnds) {
    SetUpManager();
    AchievementTracker& tracker = MakeTracker();
    AchievementEvents events;
    tracker.isPlayerRunning = true;
    // 0.3 s is less than one step of 0.5 s, so no progress is made, but the end of the run still
    // asks for a save.
    Run(0.3f);
    tracker.isPlayerRunning = false;
    Run(0.1f);
    EXPECT_EQ(Progress("Runner"), 0) << "shorter than one step";
    EXPECT_EQ(std::count(events.game.begin(), events.game.end(), "SaveAchievements"), 1);

    tracker.isPlayerRunning = true;
    // 2.2 s holds four full steps of 0.5 s, and the remainder is lost. The 0.3 s of the first run
    // is not carried over either: together they would make 2.5 s and five steps.
    Run(2.2f);
    EXPECT_EQ(Progress("Runner"), 0) << "nothing before the run ends";
    tracker.isPlayerRunning = false;
    Run(0.1f);
    EXPECT_EQ(Progress("Runner"), 4);
    EXPECT_FALSE(tracker.RunningRoutineActive());
}

class SurvivalTest : public AchievementTrackerTest {
  protected:
    // The game manager and the tagged player exist before the tracker is made, and the ticks at
    // the end let it start up before a test changes health.
    void SetUp() override {
        SetUpManager();
        SceneObject& g = rt.CreateObject("GameManager");
        game = &g.AddComponent<KepGameManager>();
        SceneObject& p = rt.CreateObject("Player");
        p.SetTag("Player");
        health = &p.AddComponent<Health>();
        tracker = &MakeTracker();
        Run(0.05f);
    }
    KepGameManager* game = nullptr;
    Health* health = nullptr;
    AchievementTracker* tracker = nullptr;
};

TEST_F(SurvivalTest, CountsOnlyWhileMovingOutsideRestrictedAreasAtOneHealth) {
    health->SetHealth(1.0f);
    Run(3.0f);
    EXPECT_EQ(tracker->survivalTime, 0.0f) << "standing still";
    EXPECT_TRUE(tracker->isTimerPaused);
    game->isPlayerWalking = true;
    // Time is counted in whole steps, so 3.05 s of walking gives exactly 3.0. The extra 0.05 s
    // leaves room for the third step to finish.
    Run(3.05f);
    EXPECT_EQ(tracker->survivalTime, 3.0f);
    game->isPlayerWithinRestrictedArea = true;
    Run(3.0f);
    EXPECT_LE(tracker->survivalTime, 4.0f) << "a step already begun finishes, then the count pauses";
    game->isPlayerWithinRestrictedArea = false;
    const float before = tracker->survivalTime;
    health->SetHealth(1.0f);
    EXPECT_EQ(tracker->survivalTime, before) << "a second change to 1 restarts without losing time";
    // Leaving 1 health by healing throws the time away and stops the timer, unlike the repeated
    // change to 1 above.
    health->SetHealth(5.0f);
    EXPECT_EQ(tracker->survivalTime, 0.0f);
    EXPECT_FALSE(tracker->SurvivalTimerRunning());
    health->SetHealth(1.0f);
    game->isPlayerRunning = true;
    // Counting starts again from 0, so the 5 s run is long enough to reach a threshold of 4.
    // Completion then ends the timer by itself.
    tracker->survivalTimeThreshold = 4.0f;
    Run(5.0f);
    AchievementSO* survivor = manager->GetAchievementFromMainList("Survivor");
    EXPECT_TRUE(survivor->IsComplete());
    EXPECT_EQ(survivor->currentProgress, survivor->requiredProgress);
    EXPECT_FALSE(tracker->SurvivalTimerRunning());
}

TEST_F(AchievementTrackerTest, EventsAdvanceTheirAchievements) {
    SetUpManager();
    MakeTracker();
    Run(0.05f);
    AchievementEvents events;
    // The number sent along is not added: the values 1 and 2 would make 3, but two photos give a
    // progress of 2.
    EventManager::OnEventTriggerByNameAndInt("PhotoCaptured", 1);
    EventManager::OnEventTriggerByNameAndInt("PhotoCaptured", 2);
    EventManager::OnEventTriggerByName("Escape_Game");
    EventManager::OnEventTriggerByName("End_Game");
    EventManager::OnEventTriggerByName("RateUsComplete");
    GameFlowEvent::Trigger(GameFlowEventType::PlayerDeath);
    // Of the flow events, only the death may count, so OnDeath has to stay at 1 after this one.
    GameFlowEvent::Trigger(GameFlowEventType::LevelStart);
    EXPECT_EQ(Progress("Photographer"), 2);
    EXPECT_TRUE(manager->GetAchievementFromMainList("EscapeEnding")->IsComplete());
    EXPECT_TRUE(manager->GetAchievementFromMainList("TrappedEnding")->IsComplete());
    EXPECT_TRUE(manager->GetAchievementFromMainList("RateUs")->IsComplete());
    EXPECT_EQ(Progress("OnDeath"), 1);
    // Rating alone does not save at once; its completion does (through the file's own handler).
    EXPECT_EQ(std::count(events.game.begin(), events.game.end(), "SaveAchievements"), 5);
}

}  // namespace
}  // namespace kep
