// A level described in scene data: the level manager's references (points of entry, checkpoints,
// spawn point, death screen), a key-operated door whose key action leaves the level through a
// designer hook, and the player's button-activation and inventory abilities.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/FrameworkTypes.hpp"
#include "framework/GameEvent.hpp"
#include "framework/character/Character.hpp"
#include "framework/zones/CharacterButtonActivation.hpp"
#include "framework/character/CharacterInventory.hpp"
#include "framework/managers/CheckPoint.hpp"
#include "framework/managers/FeedbackPlayer.hpp"
#include "framework/managers/GameManager.hpp"
#include "framework/managers/LevelManager.hpp"
#include "framework/zones/KeyOperatedZone.hpp"

namespace kep {
namespace {

// Components refer to other objects by name, and LevelManager names Player before that object is
// listed, so names must resolve across the whole scene. DeathScreen starts inactive and must still
// be found. The door allows 3 activations and needs no key, and the outro fade of 0.2 s sets how
// many ticks the test runs before it expects Level2.
constexpr const char* kLevel1 = R"({
  "objects": [
    { "name": "GameManager", "components": [ { "type": "GameManager", "TargetFrameRate": 300 } ] },
    { "name": "Input", "components": [ { "type": "InputManager" } ] },
    { "name": "Spawn", "position": [2, 3] },
    { "name": "Entry0", "position": [10, 0] },
    { "name": "Checkpoint", "position": [7, 7],
      "components": [ { "type": "CheckPoint", "CheckPointOrder": 3, "FacingDirection": "North" } ] },
    { "name": "DeathScreen", "active": false },
    { "name": "LevelManager",
      "components": [ { "type": "LevelManager",
        "SceneCharacters": ["Player"],
        "InitialSpawnPoint": "Spawn",
        "PointsOfEntry": [ { "Name": "Gate", "Position": "Entry0", "FacingDirection": "West",
                             "Checkpoint": "Checkpoint" } ],
        "Checkpoints": ["Checkpoint"],
        "DeathScreen": "DeathScreen",
        "DelayBeforeDeathScreen": 0.5,
        "IntroFadeDuration": 0,
        "OutroFadeDuration": 0.2 } ] },
    { "name": "Player", "tag": "Player",
      "components": [
        { "type": "Character", "CharacterType": "Player" },
        { "type": "CharacterButtonActivation" },
        { "type": "CharacterInventory", "MainInventoryName": "Bag" } ] },
    { "name": "Feedback", "components": [ { "type": "FeedbackPlayer", "Label": "Door opened" } ] },
    { "name": "Door",
      "components": [ { "type": "KeyOperatedZone",
        "RequiresKey": false, "KeyID": "Keycard", "ButtonPromptText": "Open",
        "UnlimitedActivations": false, "MaxNumberOfActivations": 3,
        "ActivationFeedback": "Feedback",
        "KeyAction": [ { "target": "LevelManager", "component": "LevelManager", "call": "GotoLevel",
                         "arg": "Level2" } ] } ] }
  ]
})";

// Its one object lets the test see that the scene was built, beyond the change of the active scene
// name.
constexpr const char* kLevel2 = R"({ "objects": [ { "name": "Arrived" } ] })";

// Counts events named exactly "Save". The test uses the count as the sign that the door's hook
// reached the level manager.
struct SaveCounter : GameEventListener {
    int saves = 0;
    SaveCounter() { GameEventManager::AddListener(this); }
    ~SaveCounter() override { GameEventManager::RemoveListener(this); }
    void OnGameEvent(const GameEvent& e) override { saves += e.EventName == "Save" ? 1 : 0; }
};

class LevelManagerDataTest : public ::testing::Test {
  protected:
    LevelManagerDataTest() {
        // Scene data names its components by type, so the types must be registered before a scene
        // is loaded.
        RegisterEngineTypes(TypeRegistry::Global());
        RegisterFrameworkTypes(TypeRegistry::Global());
        // The process id and the fixture's address keep this directory apart from that of another
        // test process running at the same time, which might otherwise overwrite or delete these
        // scenes.
        _dir = std::filesystem::temp_directory_path() /
               ("kep-level-data-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(_dir / "scenes");
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a load reads it.
        std::ofstream(_dir / "scenes/Level1.json") << kLevel1;
        std::ofstream(_dir / "scenes/Level2.json") << kLevel2;
        RegisterContentScenes(rt.Scenes(), _dir);
    }
    ~LevelManagerDataTest() override {
        // The overload with an error code does not report file system errors by throwing, which
        // inside a destructor would end the program. A directory that cannot be removed does not
        // fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    Runtime rt;
    // Declared after rt, so it unregisters before the runtime and its objects are torn down.
    SaveCounter events;

  private:
    std::filesystem::path _dir;
};

TEST_F(LevelManagerDataTest, ALevelFromDataSpawnsAndItsDoorLeavesForTheNextLevel) {
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level1"));
    rt.Tick(0.1f);
    LevelManager* level = LevelManager::Current();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->PointsOfEntry.size(), 1u);
    const PointOfEntry& gate = level->PointsOfEntry.front();
    EXPECT_EQ(gate.Name, "Gate");
    // Compares addresses: the name Entry0 must have become the transform of that very object, not
    // a copy with equal coordinates.
    EXPECT_EQ(gate.Position.Get(), &rt.Find("Entry0")->GetTransform());
    EXPECT_EQ(gate.FacingDirection, FacingDirections::West);
    ASSERT_NE(gate.Checkpoint.Get(), nullptr);
    EXPECT_EQ(gate.Checkpoint->CheckPointOrder, 3);
    ASSERT_NE(level->DeathScreen.Get(), nullptr);
    EXPECT_EQ(level->DeathScreen->Name(), "DeathScreen");
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->TargetFrameRate, 300);

    SceneObject* player = rt.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    // The player's own entry gives no position, so (2, 3) must come from the Spawn object through
    // InitialSpawnPoint.
    EXPECT_EQ(player->GetTransform().Position(), (Vec3{2, 3, 0}));
    EXPECT_EQ(player->GetComponent<CharacterInventory>()->MainInventoryName, "Bag");

    auto* door = rt.Find("Door")->GetComponent<KeyOperatedZone>();
    // Called directly in place of a physical contact. It has to come before the button press,
    // which acts on the zone the player has entered.
    door->TriggerEnter(*player);
    EXPECT_EQ(door->Prompt().text, "Open");
    player->GetComponent<CharacterButtonActivation>()->ButtonActivation();
    // A single press uses 2 of the 3 allowed activations, and the feedback plays as often. No
    // Keycard is needed in the Bag inventory, because RequiresKey is false.
    EXPECT_EQ(door->NumberOfActivations(), 2) << "base activation, key action, activation again";
    EXPECT_EQ(door->ActivationFeedback->PlayCount(), 2);
    EXPECT_EQ(events.saves, 1) << "the key action's hook went to the level manager";

    // Three ticks of 0.1 s cover the 0.2 s outro fade with one frame to spare. level, player and
    // door belong to Level1 and must not be used after the change, so the checks below look
    // objects up afresh.
    for (int i = 0; i < 3; ++i) rt.Tick(0.1f);
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "Level2");
    EXPECT_NE(rt.Find("Arrived"), nullptr);
    // kLevel2 defines no GameManager, so this instance cannot come from the new scene's data.
    EXPECT_NE(GameManager::Instance(), nullptr) << "the game manager came along";
}

}  // namespace
}  // namespace kep
