// The Character calls an ability's Early / Process / LateProcessAbility only when its class
// overrides them, yet still gives every ability its input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/InputManager.hpp"

namespace kep {
namespace {

std::vector<std::string> g_calls;

class InputOnly : public CharacterAbility {
  public:
    void Initialization() override { g_calls.push_back("InputOnly.Initialization"); }
    void HandleInput() override { g_calls.push_back("InputOnly.HandleInput"); }
};

class ProcessBase : public CharacterAbility {
  public:
    void Initialization() override { g_calls.push_back("Process.Initialization"); }
};
// ProcessAbility overridden only in the subclass.
class ProcessInSubclass : public ProcessBase {
  public:
    void ProcessAbility() override { g_calls.push_back("Process.ProcessAbility"); }
};

TEST(AbilityPassTest, EmptyPassesAreSkippedButInitialisationAndInputStay) {
    Runtime rt;
    rt.CreateObject("Input").AddComponent<InputManager>();
    SceneObject& p = rt.CreateObject("Player");
    Character& character = p.AddComponent<Character>();
    character.CharacterType = CharacterTypes::Player;
    auto& input = p.AddComponent<InputOnly>();
    auto& process = p.AddComponent<ProcessInSubclass>();
    // Built without MakeComponent: every pass is called.
    auto& unknown = static_cast<CharacterAbility&>(p.AttachComponent(std::make_unique<InputOnly>()));

    EXPECT_EQ(input.PassMask(), 0);
    EXPECT_EQ(process.PassMask(), 1U << CharacterAbility::kProcess);
    EXPECT_EQ(unknown.PassMask(), CharacterAbility::kAllPasses);

    g_calls.clear();
    rt.Tick(0.02f);  // Start initialises them all
    g_calls.clear();
    rt.Tick(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"InputOnly.HandleInput", "InputOnly.HandleInput",
                                                 "Process.ProcessAbility"}));
}

}  // namespace
}  // namespace kep
