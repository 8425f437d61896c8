// Achievements and photos in the shipped game, played through the input source: running for the
// Runner, claiming its reward from the pause menu and finding it in the stash after a new game;
// surviving on 1 health (with a restricted area pausing the count); photos in the security wing; an
// ending; the daily-player rule across a date change; a damaged achievements file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/SceneObject.hpp"
#include "framework/character/Health.hpp"
#include "game/achievements/AchievementManager.hpp"
#include "game/achievements/AchievementTracker.hpp"
#include "game/achievements/PlayDate.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/KepGameManager.hpp"
#include "game/flow/KepPhotoCapturedDisplayUI.hpp"
#include "game/flow/PhotoClickManager.hpp"
#include "game/items/PermanentInventoryKep.hpp"
#include "inventory/Inventory.hpp"
#include "ui/Text.hpp"

#include "InputScript.hpp"
#include "ScriptPlayer.hpp"
#include "ShippedGameFixture.hpp"

namespace kep {
namespace {

// One tick is a sixtieth of a second, so the `seconds * 60` frames in `Pace` last exactly that
// many seconds of game time.
constexpr float kStep = 1.0f / 60.0f;

// Reads in binary so that two reads can be compared byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AchievementScenario : public ShippedGameFixture {
  protected:
    AchievementScenario() : ShippedGameFixture("kep-achievements") {}

    // Plays `text` (frames counted from now) to its end.
    void Play(const std::string& text, const char* name = "achievements.txt") {
        std::string error;
        auto script = app::ParseInputScript(text, name, error);
        ASSERT_TRUE(script) << error;
        app::ScriptPlayer input(std::move(*script));
        // Each call builds a new ScriptPlayer and counts from frame 1 again, so scripts played one
        // after another each number their own frames.
        const long last = input.LastFrame();
        for (long f = 1; f <= last; ++f) {
            // Input is applied before the tick so that this frame's update already sees it. A
            // failed script line stops the loop before the tick.
            input.BeforeFrame(f, *rt);
            ASSERT_EQ(input.Failure(), "");
            rt->Tick(kStep);
            // "quit" ends only this loop, after its frame has been ticked. The runtime stays up,
            // so a test can play another script straight after.
            if (input.QuitAfter(f)) break;
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt->Tick(kStep);
    }
    // Has to be called on the start screen, since it clicks the menu there. An ASSERT that fails
    // in here leaves only this helper, and the calling test carries on.
    void NewGame() {
        Play("5 click Menu/NewGameButton\n");
        // Waits for both the scene and its player, as the tests use the player at once. The limit
        // of 600 frames (10 seconds) turns a level that never loads into a failed assertion
        // instead of an endless loop.
        for (int i = 0; i < 600 && !(rt->Scenes().ActiveSceneName() == "Level1" && rt->FindWithTag("Player")); ++i)
            Frames(1);
        ASSERT_EQ(rt->Scenes().ActiveSceneName(), "Level1");
        Frames(30);
        // A new game opens with the introduction, which lies over the HUD until skipped.
        if (rt->Find("OnboardingCanvas/Onboarding/Panel/Skip"))
            Play("1 click OnboardingCanvas/Onboarding/Panel/Skip\n10 quit\n");
    }
    // Looks the achievement up through the current manager on each call. Tests call it again after
    // a restart and hold no reference across one.
    AchievementSO& Achievement(const char* id) {
        AchievementManager* m = AchievementManager::Instance();
        EXPECT_NE(m, nullptr);
        AchievementSO* a = m ? m->GetAchievementFromMainList(id) : nullptr;
        EXPECT_NE(a, nullptr) << id;
        return *a;
    }
    // Back and forth (north and south) from the spawn for `seconds`, `run` held or not.
    static std::string Pace(int seconds, bool run) {
        // `Pace(3, true)` gives 180 frames: Run held from frame 1, the axis flipped at 1, 25, 49
        // and so on to 169, both let go at 180, and quit at 200. Turning every 24 frames (0.4
        // seconds) keeps the player near the starting point.
        std::string s = run ? "1 hold Run\n" : "";
        const int frames = seconds * 60;
        for (int f = 1, dir = 1; f < frames; f += 24, dir = -dir)
            s += std::to_string(f) + " axis Vertical " + std::to_string(dir) + "\n";
        s += std::to_string(frames) + " axis Vertical 0\n";
        if (run) s += std::to_string(frames) + " release Run\n";
        return s + std::to_string(frames + 20) + " quit\n";
    }
    std::filesystem::path AchievementsFile() const { return dataDir / "MMData" / "Data" / "Achievements.QDX"; }
};

TEST_F(AchievementScenario, RunnerRewardIsClaimedFromThePauseMenuAndKeptAfterANewGame) {
    NewGame();
    auto* stash = dynamic_cast<PermanentInventoryKep*>(Inventory::Find(*rt, "StashInventory", "Player1"));
    ASSERT_NE(stash, nullptr);
    // The reward is checked as a difference from this count, so batteries already in the stash do
    // not matter.
    const int before = stash->QuantityOf("Battery");
    // Stamina runs out in a few seconds of running: walk between runs to get it back.
    for (int run = 0; run < 12 && !Achievement("Runner").IsComplete(); ++run) {
        // One round is 3 seconds of running and 5 of walking. Twelve rounds at most keep the test
        // finite if the goal is never reached.
        Play(Pace(3, true));
        Play(Pace(5, false));
    }
    ASSERT_TRUE(Achievement("Runner").IsComplete()) << Achievement("Runner").currentProgress;
    // Completion is looked at only between rounds, so the player may run on past the goal within a
    // round; the progress must still read exactly 20.
    EXPECT_EQ(Achievement("Runner").currentProgress, 20);

    // The frames between the clicks give each window time to open before the next click needs it.
    // The second Pause press closes the menu, so the next script's press opens it again.
    Play(R"(
1  press Pause
10 click HUD/PauseMenu/Panel/Achievements
30 click HUD/AchievementsWindow/Panel/Tiles/Runner/Claim
40 click HUD/AchievementsWindow/Panel/Close
50 press Pause
60 quit
)");
    EXPECT_TRUE(Achievement("Runner").IsClaimed());
    EXPECT_EQ(stash->QuantityOf("Battery"), before + 5);

    Play("1 press Pause\n2 click HUD/PauseMenu/Panel/Quit\n5 quit\n");
    // Leaving the level takes some frames; the restart waits for the start screen, for 5 seconds
    // at most.
    for (int i = 0; i < 300 && rt->Scenes().ActiveSceneName() != "StartScreen"; ++i) Frames(1);
    QuitAndRestart();
    NewGame();
    // Looked up again because the earlier pointer came from the run that has ended.
    stash = dynamic_cast<PermanentInventoryKep*>(Inventory::Find(*rt, "StashInventory", "Player1"));
    ASSERT_NE(stash, nullptr);
    EXPECT_EQ(stash->QuantityOf("Battery"), before + 5) << "the reward outlives the run and a new game";
    EXPECT_TRUE(Achievement("Runner").IsClaimed()) << "from the achievements file";
}

TEST_F(AchievementScenario, SurvivorCountsFiveMovingMinutesOnOneHealthPausedInRestrictedAreas) {
    NewGame();
    SceneObject* player = rt->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    player->GetComponent<Health>()->SetHealth(1.0f);  // as a last hit would
    auto* tracker = rt->FindObjectOfType<AchievementTracker>();
    ASSERT_NE(tracker, nullptr);
    Play(Pace(100, false));
    EXPECT_NEAR(tracker->survivalTime, 100.0f, 2.0f);
    KepGameManager::Instance()->isPlayerWithinRestrictedArea = true;  // as the restricted area would
    // The baseline for the pause: 30 more seconds of walking may add no more than one second to
    // it.
    const float entered = tracker->survivalTime;
    Play(Pace(30, false));
    EXPECT_LE(tracker->survivalTime, entered + 1.0f);
    KepGameManager::Instance()->isPlayerWithinRestrictedArea = false;
    EXPECT_FALSE(Achievement("Survivor").IsComplete());
    // About 100 seconds are counted so far, and 205 more make about 305, a small margin over the
    // five minutes needed.
    Play(Pace(205, false));
    EXPECT_TRUE(Achievement("Survivor").IsComplete());
}

TEST_F(AchievementScenario, PhotosInTheSecurityWingCountOncePerSpot) {
    ASSERT_TRUE(rt->Scenes().LoadSceneNow("SecurityWing"));
    Frames(2);
    auto* notice = rt->FindObjectOfType<KepPhotoCapturedDisplayUI>();
    ASSERT_NE(notice, nullptr);
    std::string error;
    auto script = app::ParseInputScript(ReadFile("content/scripts/photos.txt"), "content/scripts/photos.txt", error);
    ASSERT_TRUE(script) << error;
    // The loop is written out here instead of using `Play` because the notice has to be looked at
    // after every tick.
    app::ScriptPlayer input(std::move(*script));
    std::vector<std::string> seen;
    // Asking about `f - 1` lets the quit frame itself be played before the loop ends.
    for (long f = 1; f <= input.LastFrame() && !input.QuitAfter(f - 1); ++f) {
        input.BeforeFrame(f, *rt);
        ASSERT_EQ(input.Failure(), "");
        rt->Tick(kStep);
        // A notice stays up for many frames, so its text is recorded only when it differs from the
        // last one recorded.
        if (notice->NoticeShown() && (seen.empty() || seen.back() != notice->photoCaptureText->text))
            seen.push_back(notice->photoCaptureText->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Photo Captured 1/5", "Photo Captured 2/5"}));
    EXPECT_EQ(PhotoClickManager::Instance()->photosCaptured, 2) << "the second press at one spot is refused";
    EXPECT_EQ(Achievement("Photographer").currentProgress, 2);
}

TEST_F(AchievementScenario, AnEndingCompletesItsAchievementWithAPopup) {
    NewGame();
    EventManager::OnEventTriggerByName("Escape_Game");  // as the escape ending raises it
    Frames(40);
    EXPECT_TRUE(Achievement("EscapeEnding").IsComplete());
    SceneObject* popup = rt->Find("HUD/AchievementPopup");
    ASSERT_NE(popup, nullptr);
    int shown = 0;
    // Only active children count as shown, so exactly one popup entry must be switched on.
    for (SceneObject* child : popup->Children())
        if (child->ActiveSelf()) ++shown;
    EXPECT_EQ(shown, 1);
}

TEST_F(AchievementScenario, DailyPlayerCountsAStartOnAnotherDay) {
    EXPECT_EQ(rt->GetPrefs().GetString("LastPlayDate"), FormatPlayDate(LocalToday()));
    EXPECT_EQ(Achievement("DailyPlayer").currentProgress, 0) << "the first start ever";
    QuitAndRestart();
    EXPECT_EQ(Achievement("DailyPlayer").currentProgress, 0) << "the same day";
    // Going through `sys_days` makes the subtraction right across months and years: the day before
    // 1 March is the last of February.
    const std::chrono::year_month_day yesterday{std::chrono::sys_days{LocalToday()} - std::chrono::days{1}};
    rt->GetPrefs().SetString("LastPlayDate", FormatPlayDate(yesterday));
    // The changed date has to be on disk before the restart, which reads it as the last day
    // played.
    ASSERT_TRUE(rt->GetPrefs().Save());
    QuitAndRestart();
    EXPECT_TRUE(Achievement("DailyPlayer").IsComplete());
    QuitAndRestart();
    EXPECT_TRUE(Achievement("DailyPlayer").IsComplete()) << "kept in the achievements file";
}

TEST_F(AchievementScenario, ADamagedAchievementsFileIsKeptAsideAndTheGameGoesOn) {
    EventManager::OnEventTriggerByName("End_Game");
    ASSERT_TRUE(Achievement("TrappedEnding").IsComplete());
    QuitAndRestart();
    ASSERT_TRUE(Achievement("TrappedEnding").IsComplete());
    // Cutting three bytes off the end leaves a file that exists but is incomplete. Its bytes are
    // read before the restart, to compare with the copy set aside.
    std::filesystem::resize_file(AchievementsFile(), std::filesystem::file_size(AchievementsFile()) - 3);
    const std::string damaged = ReadFile(AchievementsFile().string());
    QuitAndRestart();
    EXPECT_FALSE(Achievement("TrappedEnding").IsComplete()) << "nothing readable: from zero";
    EXPECT_EQ(ReadFile(AchievementsFile().string() + ".corrupt-1"), damaged);
    EventManager::OnEventTriggerByName("Escape_Game");
    QuitAndRestart();
    EXPECT_TRUE(Achievement("EscapeEnding").IsComplete()) << "a fresh file";
    // Later saves and another restart must leave the copy set aside as it was.
    EXPECT_EQ(ReadFile(AchievementsFile().string() + ".corrupt-1"), damaged);
}

}  // namespace
}  // namespace kep
