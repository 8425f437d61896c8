/*
 * Follows a button press from input to an activated zone. The fixture builds a door with a trigger
 * and a player with a body, then moves the player in and out and presses interact. Each change
 * needs a frame to take effect, so the helpers end with a Tick, and a counter on the zone's event
 * shows how often it was operated.
 */
#include <gtest/gtest.h>

#include "engine/Runtime.hpp"
#include "framework/character/Character.hpp"
#include "framework/zones/CharacterButtonActivation.hpp"
#include "framework/character/InputManager.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep {
namespace {

// The whole path: physics reports the player entering the trigger, interact goes down, the
// ability operates the zone.
class ButtonActivationTest : public ::testing::Test {
  protected:
    // The trigger is 2 wide around x = 5, so it spans 4 to 6, and the player starts outside it.
    // The closing Tick gives the components a frame before a test acts on them.
    void SetUp() override {
        rt.CreateObject("Input").AddComponent<InputManager>();
        SceneObject& zoneObject = rt.CreateObject("Door");
        zoneObject.GetTransform().SetPosition({5, 0, 0});
        auto& trigger = zoneObject.AddComponent<BoxCollider2D>();
        trigger.isTrigger = true;
        trigger.size = {2, 2};
        zone = &zoneObject.AddComponent<ButtonActivatedZone>();
        zone->OnActivation.Add([this] { ++activations; });

        SceneObject& p = rt.CreateObject("Player");
        p.AddComponent<Rigidbody2D>();
        p.AddComponent<BoxCollider2D>().size = {0.5f, 0.5f};
        player = &p.AddComponent<Character>();
        player->CharacterType = CharacterTypes::Player;
        ability = &p.AddComponent<CharacterButtonActivation>();
        Tick();
    }
    void Tick() { rt.Tick(0.02f); }
    // One frame down and one frame up, so that the next Press counts as a new one.
    void Press() {
        rt.Input().SetButton("Interact", true);
        Tick();
        rt.Input().SetButton("Interact", false);
        Tick();
    }
    // Sets the position directly; the frame after it lets physics report entering or leaving the
    // trigger.
    void MoveTo(Vec3 position) {
        player->GetTransform().SetPosition(position);
        Tick();
    }

    Runtime rt;
    ButtonActivatedZone* zone = nullptr;
    Character* player = nullptr;
    CharacterButtonActivation* ability = nullptr;
    int activations = 0;
};

TEST_F(ButtonActivationTest, InteractOperatesTheZoneTheCharacterStandsIn) {
    Press();
    EXPECT_EQ(activations, 0) << "outside every zone";

    MoveTo({5, 0, 0});
    EXPECT_TRUE(ability->InButtonActivatedZone);
    EXPECT_EQ(ability->ButtonActivatedZone.Get(), zone);
    EXPECT_TRUE(zone->Prompt().visible);

    rt.Input().SetButton("Interact", true);
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(activations, 1) << "once per press, not per frame held";
    rt.Input().SetButton("Interact", false);
    Tick();
    Press();
    EXPECT_EQ(activations, 2);

    MoveTo({-5, 0, 0});
    EXPECT_FALSE(ability->InButtonActivatedZone);
    EXPECT_FALSE(zone->Prompt().visible);
    Press();
    EXPECT_EQ(activations, 2);
}

TEST_F(ButtonActivationTest, AFrozenCharacterStillOperatesTheZoneButADisabledZoneIsLeft) {
    MoveTo({5, 0, 0});
    player->Freeze();
    Press();
    EXPECT_EQ(activations, 1) << "a dialogue that freezes its characters still advances";

    zone->SetEnabled(false);
    // Checked without a Tick: disabling the zone must clear the ability's flag at once.
    EXPECT_FALSE(ability->InButtonActivatedZone);
    Press();
    EXPECT_EQ(activations, 1);
}

}  // namespace
}  // namespace kep
