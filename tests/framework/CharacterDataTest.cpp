// A player described in scene data: the registered fields, enums, references and hooks of the
// character components reach the live objects and behave as set.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/FrameworkTypes.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "framework/character/CharacterRun.hpp"
#include "framework/character/Health.hpp"
#include "framework/character/InputManager.hpp"

namespace kep {
namespace {

// CharacterModel and the OnDeath target name the Model child by its path, although the child
// appears further down in the data. The hook passes false to SetActive, so death hides the model.
constexpr const char* kLevel = R"({
  "objects": [
    { "name": "Input", "components": [ { "type": "InputManager", "PlayerID": "Player1" } ] },
    { "name": "Player", "tag": "Player",
      "components": [
        { "type": "Character", "CharacterType": "Player", "CharacterModel": "Player/Model" },
        { "type": "CharacterController2D", "ImpactFalloff": 8 },
        { "type": "Health", "MaximumHealth": 3, "InitialHealth": 3,
          "OnDeath": [ { "target": "Player/Model", "call": "SetActive", "arg": false } ] },
        { "type": "CharacterMovement", "WalkSpeed": 4, "BlockingConditionStates": ["Stunned"] },
        { "type": "CharacterRun", "RunSpeed": 12 },
        { "type": "CharacterOrientation2D", "InitialFacingDirection": "North" },
        { "type": "CharacterRotation2D", "RotateToFaceWeaponDirection": false } ],
      "children": [ { "name": "Model" } ] }
  ]
})";

class CharacterDataTest : public ::testing::Test {
  protected:
    // Both sets of types are registered and the level file is written before the directory is
    // handed to RegisterContentScenes, so the test can load Level by name straight away.
    CharacterDataTest() {
        RegisterEngineTypes(TypeRegistry::Global());
        RegisterFrameworkTypes(TypeRegistry::Global());
        // The seed, the process id and the fixture's address keep the name distinct between
        // processes running at the same time, so one run does not overwrite or delete another's
        // files.
        _dir = std::filesystem::temp_directory_path() /
               ("kep-character-data-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(_dir / "scenes");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(_dir / "scenes/Level.json") << kLevel;
        RegisterContentScenes(rt.Scenes(), _dir);
    }
    // The error_code overload reports a failed removal without throwing, which matters because an
    // exception leaving a destructor would end the process.
    ~CharacterDataTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    Runtime rt;

  private:
    std::filesystem::path _dir;
};

TEST_F(CharacterDataTest, APlayerFromDataWalksRunsFacesAndDies) {
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level"));
    SceneObject* player = rt.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* character = player->GetComponent<Character>();
    ASSERT_NE(character, nullptr);
    // Gives the loaded components one frame to start before their links and facing are checked.
    rt.Tick(0.02f);

    EXPECT_EQ(character->CharacterType, CharacterTypes::Player);
    EXPECT_EQ(character->CharacterModel.Get(), player->FindChild("Model"));
    EXPECT_NE(character->LinkedInputManager(), nullptr);
    EXPECT_EQ(character->FindAbility<CharacterOrientation2D>()->CurrentFacingDirection(),
              FacingDirections::North);
    EXPECT_FLOAT_EQ(player->GetComponent<Health>()->CurrentHealth, 3.0f);

    rt.Input().SetAxis("Horizontal", 1.0f);
    // Three frames to settle before the start position is taken.
    for (int i = 0; i < 3; ++i) rt.Tick(0.02f);
    float x = player->GetTransform().Position().x;
    for (int i = 0; i < 25; ++i) rt.Tick(0.02f);
    // 25 frames of 0.02 s are 0.5 s, so a WalkSpeed of 4 should cover 2 units.
    EXPECT_NEAR((player->GetTransform().Position().x - x) / 0.5f, 4.0f, 0.01f);

    rt.Input().SetButton("Run", true);
    for (int i = 0; i < 3; ++i) rt.Tick(0.02f);
    x = player->GetTransform().Position().x;
    for (int i = 0; i < 25; ++i) rt.Tick(0.02f);
    // The axis is still held from the walk. A RunSpeed of 12 covers 6 units in the same half
    // second.
    EXPECT_NEAR((player->GetTransform().Position().x - x) / 0.5f, 12.0f, 0.01f);

    // The blocking condition from data holds the walk back.
    rt.Input().SetButton("Run", false);
    // Stunned is the state listed in BlockingConditionStates. The axis stays pushed, so standing
    // still comes from the block and not from missing input.
    character->ConditionState.ChangeState(ConditionStates::Stunned);
    for (int i = 0; i < 3; ++i) rt.Tick(0.02f);
    x = player->GetTransform().Position().x;
    for (int i = 0; i < 10; ++i) rt.Tick(0.02f);
    EXPECT_FLOAT_EQ(player->GetTransform().Position().x, x);

    // 5 points against the 3 set in the data, so one hit kills. The state and the hook are checked
    // with no frame in between.
    player->GetComponent<Health>()->Damage(5.0f, nullptr, 0.0f, 0.0f, Vec3{});
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Dead);
    EXPECT_FALSE(player->FindChild("Model")->ActiveSelf()) << "the OnDeath hook ran";
}

}  // namespace
}  // namespace kep
