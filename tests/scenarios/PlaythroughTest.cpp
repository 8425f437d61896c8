// The whole game from the start screen to each ending, played by the shipped playthrough scripts
// through the input source only, as `kep play --headless --input` plays them. For each: the levels
// entered in order, the ending reached (its end screen shown, its event raised once), the
// achievements completed, and what the save folders hold afterwards. A content change that breaks
// a route fails at the script line (frame and game state) where the player got stuck.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "PlaythroughFixture.hpp"
#include "engine/SceneObject.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "framework/save/SaveLoadMethods.hpp"
#include "game/achievements/AchievementsRecord.hpp"
#include "game/facility/MMPowerGridSettings.hpp"
#include "game/persistence/MMGameSceneSettings.hpp"
#include "ui/Text.hpp"

namespace kep {
namespace {

using Names = std::vector<std::string>;

struct PlaythroughCase {
    const char* name;
    const char* script;
    Names levels;
    const char* event;
    const char* endTitle;
    Names achievements;  // completed, by id
    // Files the save folders hold after the run (among others: other savers may come and go);
    // an empty list for "Disk" means no save point committed anything.
    Names disk;
    Names memory;
    std::optional<std::string> savedScene;  // where Continue would go
    std::optional<bool> gridOnDisk;         // the committed grid record, when there is one
    std::optional<bool> gridInMemory;       // its working copy
    bool gateRefused;                       // "The gate has no power." shown on the way
};

class Playthroughs : public PlaythroughFixture {
  protected:
    Playthroughs() : PlaythroughFixture("kep-playthrough") {}

    void AfterFrame() override {
        if (const std::string title = ShownText("HUD/EndScreen/Panel/Title"); !title.empty())
            endTitle = title;
        if (const std::string toast = ShownText("HUD/Toast/Notice"); !toast.empty())
            if (toasts.empty() || toasts.back() != toast) toasts.push_back(toast);
    }
    // The text under an object while it is shown; "" otherwise.
    std::string ShownText(const char* path) {
        SceneObject* o = Rt().Find(path);
        if (!o || !o->ActiveInHierarchy()) return {};
        const Text* t = o->GetComponentInChildren<Text>(true);
        return t ? t->text : std::string();
    }
    Names CompletedAchievements() {
        SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
        const auto record = SaveLoadManager::Load<AchievementsSettings>("Achievements.QDX", "Data/");
        Names out;
        if (record)
            for (const AchievementDataSLSettings& row : record->achievements)
                if (row.isComplete) out.push_back(row.achievementID);
        return out;
    }

    [[nodiscard]] bool GateRefused() const {
        return std::find(toasts.begin(), toasts.end(), "The gate has no power.") != toasts.end();
    }

    std::string endTitle;
    Names toasts;
};

class Playthrough : public Playthroughs, public ::testing::WithParamInterface<PlaythroughCase> {};

TEST_P(Playthrough, ReachesItsEndingFromTheStartScreen) {
    const PlaythroughCase& c = GetParam();
    ASSERT_EQ(Play(c.script), "");
    EXPECT_EQ(levels, c.levels);
    EXPECT_EQ(endings, Names{c.event}) << "the ending raised once";
    EXPECT_EQ(endTitle, c.endTitle) << "the end screen shown";
    EXPECT_EQ(Rt().Scenes().ActiveSceneName(), "StartScreen") << "the end screen leads back to the title";
    EXPECT_EQ(GateRefused(), c.gateRefused);
    EXPECT_EQ(CompletedAchievements(), c.achievements);
    const auto holds = [&](const char* folder, const Names& files) {
        const Names held = FilesIn(folder);
        for (const std::string& file : files)
            EXPECT_NE(std::find(held.begin(), held.end(), file), held.end()) << file << " in " << folder;
    };
    if (c.disk.empty()) {
        EXPECT_EQ(FilesIn("Disk"), Names{}) << "nothing was saved";
    }
    holds("Disk", c.disk);
    holds("Memory", c.memory);
    SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
    const auto saved = SaveLoadManager::Load<MMGameSceneSettings>("SceneSettings.sceneSettings", "Disk/");
    EXPECT_EQ(saved ? std::optional<std::string>(saved->sceneName) : std::nullopt, c.savedScene);
    const auto grid = [](const char* folder) {
        const auto record = SaveLoadManager::Load<MMPowerGridSettings>("PowerWingGrid.powergrid", folder);
        return record ? std::optional<bool>(record->powerON) : std::nullopt;
    };
    EXPECT_EQ(grid("Disk/"), c.gridOnDisk);
    EXPECT_EQ(grid("Memory/"), c.gridInMemory);
    // The run's length, for the CI budget: a playthrough is seconds at headless speed.
    RecordProperty("frames", static_cast<int>(framesRun));
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, Playthrough,
    ::testing::Values(
        PlaythroughCase{"Escape",
                        "content/scripts/playthrough-escape.txt",
                        {"StartScreen", "Level1", "Level2", "SecurityWing", "PowerWing", "SecurityWing",
                         "FacilityExit", "StartScreen"},
                        "Escape_Game",
                        "You escaped",
                        {"EscapeEnding"},
                        {"SceneSettings.sceneSettings", "PowerWingGrid.powergrid", "PowerWingMainframe.mainframe",
                         "MainInventory_Player1.inventory"},
                        {"SceneSettings.sceneSettings", "PowerWingGrid.powergrid"},
                        "PowerWing",
                        true,
                        true,
                        false},
        PlaythroughCase{"Trapped",
                        "content/scripts/playthrough-trapped.txt",
                        {"StartScreen", "Level1", "Level2", "SecurityWing", "FacilityExit", "StartScreen"},
                        "End_Game",
                        "Trapped",
                        {"TrappedEnding"},
                        {},
                        {"SceneSettings.sceneSettings", "PowerWingGrid.powergrid"},
                        std::nullopt,
                        std::nullopt,
                        false,
                        true}),
    [](const auto& info) { return std::string(info.param.name); });

// The power is the game's, not the player's: a new game, launched after an escape, starts with the
// grid off again, and the gate refuses until the power wing is solved once more.
TEST_F(Playthroughs, ANewGameAfterTheEscapeFindsTheGateWithoutPower) {
    ASSERT_EQ(Play("content/scripts/playthrough-escape.txt"), "");
    ASSERT_FALSE(GateRefused());
    Launch();
    ASSERT_EQ(Play("content/scripts/playthrough-trapped.txt"), "");
    EXPECT_TRUE(GateRefused());
    EXPECT_EQ(endings, (Names{"Escape_Game", "End_Game"}));
}

// The grid saved in the power wing reaches the facility exit in a later run: Continue (back in the
// power wing), west to the security wing, on to the facility exit, and the gate opens.
TEST_F(Playthroughs, TheGridSavedInThePowerWingPowersTheGateAfterQuitAndContinue) {
    ASSERT_EQ(Play("content/scripts/playthrough-escape.txt"), "");
    levels.clear();
    endings.clear();
    Launch();
    ASSERT_EQ(PlayText(R"(
11   click Menu/ContinueButton
74   expect scene PowerWing
114  expect gone PowerDoor
114  axis Horizontal -1
127  axis Horizontal 0
129  press Interact
192  expect scene SecurityWing
232  axis Horizontal -1
325  axis Horizontal 0
327  axis Vertical -1
388  axis Vertical 0
390  axis Horizontal 1
480  axis Horizontal 0
482  axis Vertical -1
499  axis Vertical 0
501  expect near Player 10.0,-5.2
502  press Interact
565  expect scene FacilityExit
605  expect object Endings/Escape
605  axis Horizontal 1
658  axis Horizontal 0
660  axis Vertical 1
739  axis Vertical 0
741  expect near Player -6.5,5.2
742  press Interact
893  expect object HUD/EndScreen/Panel
893  quit
)",
                       "continue-to-the-gate.txt"),
              "");
    EXPECT_EQ(levels, (Names{"StartScreen", "PowerWing", "SecurityWing", "FacilityExit"}));
    EXPECT_EQ(endings, Names{"Escape_Game"});
    EXPECT_FALSE(GateRefused());
}

}  // namespace
}  // namespace kep
