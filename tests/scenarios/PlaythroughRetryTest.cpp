// Whole-game playthroughs from the start screen, through the input source only, with the same script
// reader and player as `kep play --headless`: one dies on the route and retries at the checkpoint,
// one saves, quits to the title, continues and carries on. Each records the levels it entered, the
// deaths and respawns it saw, the achievements it completed and what the save folders hold. And in
// every level a player can reach: a death, the death screen and a retry at the level's checkpoint.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/MathUtil.hpp"
#include "engine/SceneObject.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/Health.hpp"
#include "framework/managers/CheckPoint.hpp"
#include "framework/managers/LevelManager.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "game/achievements/AchievementManager.hpp"
#include "game/persistence/GameSaveTerminal.hpp"
#include "game/persistence/MMGameSceneSettings.hpp"
#include "game/player/MMSaveLoadPlayerSettings.hpp"
#include "inventory/Inventory.hpp"

#include "InputScript.hpp"
#include "ScriptPlayer.hpp"
#include "ShippedGameFixture.hpp"

namespace kep {
namespace {

namespace fs = std::filesystem;

constexpr float kStep = 1.0f / 60.0f;  // the headless runner's step, which the scripts are timed for
constexpr const char* kLoading = "LoadingScreen";
constexpr const char* kDeathPanel = "HUD/DeathScreen/Panel";

// What a playthrough saw, frame by frame.
struct Playthrough {
    struct Death {
        long frame;
        std::string level;
        long screenShown = -1;  // the first frame the death screen was up
    };
    struct Respawn {
        long frame;
        std::string level;
        Vec2 at;
        float health, maximum;
    };
    std::vector<std::string> levels;  // every level entered, in order; a retry's reload counts again
    std::vector<Death> deaths;
    std::vector<Respawn> respawns;  // the first frame of a fresh player after each death
    long frames = 0;
};

// The files of a save folder and their bytes.
using Folder = std::map<std::string, std::string>;

class PlaythroughScenario : public ShippedGameFixture {
  protected:
    PlaythroughScenario() : ShippedGameFixture("kep-playthrough") {}
    void TearDown() override {
        // A run stopped by a failed expectation may leave a save point still being written.
        SaveLoadManager::FinishPendingWrites();
        ShippedGameFixture::TearDown();
    }

    // Plays the script to its `quit`, recording what it sees; `each` runs after every frame.
    template <class F>
    void Play(const char* file, Playthrough& seen, F&& each) {
        std::string error;
        auto script = app::LoadInputScript(file, error);
        ASSERT_TRUE(script) << error;
        app::ScriptPlayer input(std::move(*script));
        const bool dump = std::getenv("KEP_PLAYTHROUGH_DUMP") != nullptr;  // for retuning the route
        std::string scene = rt->Scenes().ActiveSceneName();
        Ref<Health> fallen;  // the player of the last death, empty once its level is gone
        for (long f = 1; f <= input.LastFrame(); ++f) {
            input.BeforeFrame(f, *rt);
            ASSERT_EQ(input.Failure(), "");
            rt->Tick(kStep);
            // As the headless runner does: a save point's writes are done before the next frame.
            if (SaveLoadManager::WritesPending()) SaveLoadManager::FinishPendingWrites();
            seen.frames = f;
            const std::string& now = rt->Scenes().ActiveSceneName();
            if (now != scene && now != kLoading) seen.levels.push_back(now);
            if (dump && now != scene) std::printf("%5ld %s\n", f, now.c_str());
            scene = now;
            SceneObject* player = rt->FindWithTag("Player");
            Health* health = player ? player->GetComponent<Health>() : nullptr;
            if (health && health->IsDead() && health != fallen.Get()) {
                seen.deaths.push_back({f, now});
                fallen = Ref<Health>(health);
            }
            if (!seen.deaths.empty() && seen.deaths.back().screenShown < 0)
                if (SceneObject* panel = rt->Find(kDeathPanel); panel && panel->ActiveInHierarchy())
                    seen.deaths.back().screenShown = f;
            if (health && health != fallen.Get() && now != kLoading && seen.respawns.size() < seen.deaths.size())
                seen.respawns.push_back({f, now, player->GetTransform().Position().xy(), health->CurrentHealth,
                                         health->MaximumHealth});
            if (dump && player && f % 10 == 0) {
                const Vec3 at = player->GetTransform().Position();
                std::printf("%5ld %-14s player %6.2f %6.2f health %4.1f\n", f, now.c_str(), at.x, at.y,
                            health ? health->CurrentHealth : -1.0f);
            }
            each(f);
            if (input.QuitAfter(f)) return;
        }
    }

    [[nodiscard]] Folder Read(const char* name) const {
        SaveLoadManager::FinishPendingWrites();
        Folder files;
        const fs::path root = dataDir / "MMData" / name;
        if (!fs::exists(root)) return files;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[fs::relative(entry.path(), root).generic_string()] = bytes.str();
        }
        return files;
    }
    [[nodiscard]] static std::vector<std::string> Names(const Folder& folder) {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : folder) names.push_back(name);
        return names;
    }

    [[nodiscard]] static std::vector<std::string> CompletedAchievements() {
        std::vector<std::string> ids;
        if (AchievementManager* m = AchievementManager::Instance())
            for (AchievementSO* a : m->AllAchievements())
                if (a->IsComplete()) ids.push_back(a->achievementID);
        return ids;
    }

    [[nodiscard]] Vec2 PlayerAt2() { return PlayerAt().xy(); }
    [[nodiscard]] int Held(const char* id) const {
        Inventory* bag = Inventory::Find(*rt, "MainInventory", "Player1");
        return bag ? bag->QuantityOf(id) : -1;
    }
    [[nodiscard]] std::string GuardState() const {
        SceneObject* brain = rt->Find("Guard/Brain");
        AIBrain* b = brain ? brain->GetComponent<AIBrain>() : nullptr;
        return b ? b->CurrentStateName() : "";
    }
};

TEST_F(PlaythroughScenario, DiesOnTheRouteRetriesAtTheCheckpointAndCarriesOn) {
    Playthrough seen;
    std::string guardOnRetry;
    ASSERT_NO_FATAL_FAILURE(Play("content/scripts/playthrough-retry.txt", seen, [&](long) {
        if (seen.respawns.size() == 1 && guardOnRetry.empty()) guardOnRetry = GuardState();
    }));
    RecordProperty("frames", static_cast<int>(seen.frames));

    EXPECT_EQ(seen.levels, (std::vector<std::string>{"Level1", "Level1", "Level2", "SecurityWing"}));
    ASSERT_EQ(seen.deaths.size(), 1u);
    EXPECT_EQ(seen.deaths[0].level, "Level1");
    EXPECT_NEAR(static_cast<double>(seen.deaths[0].screenShown - seen.deaths[0].frame), 60.0, 1.0)
        << "the death screen a second after the fall";
    ASSERT_EQ(seen.respawns.size(), 1u);
    const Playthrough::Respawn& retry = seen.respawns[0];
    EXPECT_EQ(retry.level, "Level1");
    EXPECT_LT(Distance(retry.at, Vec2{-5.0f, -2.0f}), 0.1f) << "at the start's checkpoint, not where it fell";
    EXPECT_FLOAT_EQ(retry.health, retry.maximum);
    EXPECT_EQ(guardOnRetry, "Patrol") << "the guard that killed the player is back on its round";
    EXPECT_EQ(rt->Scenes().ActiveSceneName(), "SecurityWing");
    EXPECT_EQ(CompletedAchievements(), std::vector<std::string>{"OnDeath"});

    // The save in the security wing committed the working copy whole: the wing and its checkpoint,
    // the player at full health (never the moment of death: the retry reloads without writing).
    const Folder disk = Read("Disk");
    EXPECT_EQ(disk, Read("Memory"));
    for (const char* file : {"SceneSettings.sceneSettings", "PlayerSettings.playerSettings", "Level1SouthDoor.testObject",
                             "MainInventory_Player1.inventory", "InitialSettings.initsettings"})
        EXPECT_TRUE(disk.count(file)) << file << " in " << ::testing::PrintToString(Names(disk));
    SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
    const auto scene = SaveLoadManager::Load<MMGameSceneSettings>("SceneSettings.sceneSettings", "Disk/");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->sceneName, "SecurityWing");
    EXPECT_EQ(scene->currentCheckpoint, 0);
    const auto player = SaveLoadManager::Load<MMSaveLoadPlayerSettings>("PlayerSettings.playerSettings", "Disk/");
    ASSERT_TRUE(player);
    EXPECT_FLOAT_EQ(player->CurrentHealthLevel, 10.0f);
}

// The script's frames where the state is looked at.
constexpr long kSaved = 535;      // the toast is up
constexpr long kAtTitle = 770;    // back on the start screen after the pause menu's quit
constexpr long kContinued = 845;  // in Level2 again

TEST_F(PlaythroughScenario, SavesQuitsToTheTitleContinuesWhereItSavedAndCarriesOn) {
    Playthrough seen;
    Folder committed, memoryAtTitle, diskAtTitle;
    int flashlightsAtTitle = -1;
    struct Continued {
        Vec2 at;
        float health = 0, maximum = 0;
        int batteries = -1, flashlights = -1;
        bool flashlightOnTheFloor = false;
    } continued;
    ASSERT_NO_FATAL_FAILURE(Play("content/scripts/playthrough-continue.txt", seen, [&](long f) {
        if (f == kSaved) {
            committed = Read("Disk");
            EXPECT_EQ(committed, Read("Memory")) << "the save point commits the whole working copy";
        } else if (f == kAtTitle - 80) {
            flashlightsAtTitle = Held("Flashlight");
        } else if (f == kAtTitle) {
            memoryAtTitle = Read("Memory");
            diskAtTitle = Read("Disk");
        } else if (f == kContinued) {
            Health* health = rt->FindWithTag("Player")->GetComponent<Health>();
            continued = {PlayerAt2(), health->CurrentHealth, health->MaximumHealth, Held("Battery"),
                         Held("Flashlight"), rt->Find("Flashlight") != nullptr};
        }
    }));
    RecordProperty("frames", static_cast<int>(seen.frames));

    EXPECT_EQ(seen.levels, (std::vector<std::string>{"Level1", "Level2", "StartScreen", "Level2", "SecurityWing"}));
    EXPECT_TRUE(seen.deaths.empty());
    EXPECT_EQ(rt->Scenes().ActiveSceneName(), "SecurityWing");
    EXPECT_TRUE(CompletedAchievements().empty()) << ::testing::PrintToString(CompletedAchievements());

    // What the terminal committed: the level and checkpoint, the player, the inventories, every
    // persistent object (Level1's battery taken, Level2's flashlight still lying there).
    for (const char* file : {"SceneSettings.sceneSettings", "PlayerSettings.playerSettings", "MainInventory_Player1.inventory",
                             "Persistence_MMPersistency.persistence", "Level1SouthDoor.testObject"})
        EXPECT_TRUE(committed.count(file)) << file << " in " << ::testing::PrintToString(Names(committed));
    // The flashlight was taken after the save and the game left without saving: the working copy
    // has it, the committed save does not, byte for byte as the terminal left it.
    EXPECT_EQ(flashlightsAtTitle, 1);
    EXPECT_EQ(diskAtTitle, committed);
    EXPECT_NE(memoryAtTitle.at("MainInventory_Player1.inventory"), committed.at("MainInventory_Player1.inventory"));
    EXPECT_NE(memoryAtTitle.at("Persistence_MMPersistency.persistence"), committed.at("Persistence_MMPersistency.persistence"));

    // Continue is the save: Level2 at the checkpoint the save recorded, the battery from Level1
    // carried, the flashlight back on the floor and not in the bag.
    EXPECT_LT(Distance(continued.at, Vec2{-5.0f, 2.0f}), 0.1f);
    EXPECT_FLOAT_EQ(continued.health, continued.maximum);
    EXPECT_EQ(continued.batteries, 3);
    EXPECT_EQ(continued.flashlights, 0);
    EXPECT_TRUE(continued.flashlightOnTheFloor);

    // Walking on into the security wing wrote the working copy only; quitting the game drops it.
    EXPECT_EQ(Read("Disk"), committed);
    QuitAndRestart();
    EXPECT_TRUE(Read("Memory").empty());
    EXPECT_EQ(Read("Disk"), committed);
}

// Every level a player reaches from the start screen: it has a save terminal, and a player killed
// away from the checkpoint it started on gets the death screen, and Retry brings it back there.
class EveryReachableLevel : public PlaythroughScenario, public ::testing::WithParamInterface<const char*> {
  protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt->Tick(kStep);
            if (SaveLoadManager::WritesPending()) SaveLoadManager::FinishPendingWrites();
        }
    }
    [[nodiscard]] bool DeathScreenUp() const {
        SceneObject* panel = rt->Find(kDeathPanel);
        return panel && panel->ActiveInHierarchy();
    }
};

TEST_P(EveryReachableLevel, DeathScreenRetryAtTheCheckpointAndASaveTerminal) {
    const std::string level = GetParam();
    ASSERT_TRUE(rt->Scenes().LoadSceneNow(level));
    Frames(10);
    if (rt->Find("OnboardingCanvas/Onboarding/Panel/Skip")) Click("OnboardingCanvas/Onboarding/Panel/Skip");
    LevelManager* manager = LevelManager::Current();
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(manager->Checkpoints.empty());
    // The level's last checkpoint reached (in a level with more than one, not the one of the spawn).
    CheckPoint* checkpoint = manager->Checkpoints.back().Get();
    ASSERT_NE(checkpoint, nullptr);
    const Vec2 checkpointAt = checkpoint->GetTransform().Position().xy();
    SceneObject* player = rt->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    player->GetComponent<Character>()->RespawnAt(Vec3{checkpointAt.x, checkpointAt.y, 0.0f}, FacingDirections::East);
    Frames(3);
    ASSERT_EQ(manager->CurrentCheckpoint.Get(), checkpoint);
    const std::vector<GameSaveTerminal*> terminals = rt->FindObjectsOfType<GameSaveTerminal>();
    ASSERT_FALSE(terminals.empty()) << "no save terminal";
    const Vec3 terminalAt = terminals.front()->GetTransform().Position();
    ASSERT_GT(Distance(terminalAt.xy(), checkpointAt), 1.0f);

    // Killed at the terminal, well away from the checkpoint.
    player->GetComponent<Character>()->RespawnAt(terminalAt, FacingDirections::East);
    Frames(3);
    player->GetComponent<Health>()->Kill();
    for (int i = 0; i < 180 && !DeathScreenUp(); ++i) Frames(1);
    ASSERT_TRUE(DeathScreenUp());
    // Held by reference, not address: the reloaded player may be made where the old one was.
    const Ref<SceneObject> fallen(player);
    Click(std::string(kDeathPanel) + "/Retry");
    for (int i = 0; i < 300 && (rt->Scenes().ActiveSceneName() != level || fallen || !rt->FindWithTag("Player")); ++i)
        Frames(1);
    ASSERT_EQ(rt->Scenes().ActiveSceneName(), level);
    SceneObject* back = rt->FindWithTag("Player");
    ASSERT_NE(back, nullptr);
    ASSERT_FALSE(fallen) << "the level was not reloaded";
    Frames(2);
    EXPECT_LT(Distance(back->GetTransform().Position().xy(), checkpointAt), 0.2f);
    const Health* health = back->GetComponent<Health>();
    EXPECT_FALSE(health->IsDead());
    EXPECT_FLOAT_EQ(health->CurrentHealth, health->MaximumHealth);
    EXPECT_FALSE(DeathScreenUp());
}

INSTANTIATE_TEST_SUITE_P(Reachable, EveryReachableLevel,
                         ::testing::Values("Level1", "Level2", "SecurityWing", "Workshop", "Storeroom", "PowerWing",
                                           "FacilityExit"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace kep
