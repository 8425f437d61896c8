// The timed zone, the timed opener that enemies pass, and the code keypad.
#include <gtest/gtest.h>

#include "game/facility/PasswordActivatedZone.hpp"
#include "game/facility/PasswordKeyHandler.hpp"
#include "game/facility/TimeConsumingActivation.hpp"
#include "game/facility/TimedButtonActivatedZone.hpp"
#include "ui/Text.hpp"

#include "FacilityFixture.hpp"

namespace kep {
namespace {

// Tests three kinds of access that take more than one plain press: a countdown, a stay in a
// trigger with or without a held button, and a typed code. Contacts, button states and key
// characters are fed in by hand, and Tick moves the frames on. For the keypad, a press on the
// vault zone shows the panel, the handler gathers the characters, and a submit compares them and
// reports back to the zone that asked. Leaving that zone ends the exchange.
class TimedAndKeypad : public test::FacilityFixture {};

TEST_F(TimedAndKeypad, ATimedZoneCountsDownAfterThePlayerLeavesAndActivatesOnTheNextPress) {
    auto& zone = MakeZone<TimedButtonActivatedZone>();
    zone.duration = 1.0f;
    int activations = 0;
    zone.OnActivation.Add([&] { ++activations; });
    Tick();
    zone.TriggerEnter(player);
    zone.TriggerButtonAction();
    zone.TriggerExit(player);
    // The 1 s countdown is still running after these 40 ticks and over after 12 more. It was
    // started by the press and goes on without the player.
    Tick(40);
    EXPECT_FALSE(zone.unlocked);
    Tick(12);
    EXPECT_TRUE(zone.unlocked);
    EXPECT_EQ(activations, 0) << "unlocking is not using";
    // The player has not come back, yet the unlocked zone activates.
    zone.TriggerButtonAction();
    EXPECT_EQ(activations, 1);
}

class TimedOpener : public test::FacilityFixture {
  protected:
    void SetUp() override {
        SceneObject& o = rt.CreateObject("Door");
        o.GetTransform().SetPosition({50.0f, 50.0f, 0.0f});  // contacts come from the test alone
        o.AddComponent<BoxCollider2D>().isTrigger = true;
        opener = &o.AddComponent<TimeConsumingActivation>();
        // Layer 3 must hold the interact button, while layer 4 opens the door just by standing in
        // it. The player and the enemies are put on these layers below, before a test reports a
        // contact.
        opener->_activatorLayer = LayerMask::FromLayers({3});
        opener->_autoOpenFor = LayerMask::FromLayers({4});
        opener->activationTime = 0.5f;
        opener->OnActivation.Add([this] { ++opened; });
        opener->OnDeactivation.Add([this] { ++closed; });
        player.SetLayer(3);
        playerBody = &player.AddComponent<BoxCollider2D>();
        // The loop runs over the addresses of the two members so that it fills enemyA and enemyB
        // themselves. Looping over their values would only set copies and leave both null.
        for (SceneObject** enemy : {&enemyA, &enemyB}) {
            *enemy = &rt.CreateObject("Enemy");
            (*enemy)->SetLayer(4);
            (*enemy)->AddComponent<BoxCollider2D>();
        }
        Tick();
    }
    Collider2D& Body(SceneObject* o) { return *o->GetComponent<BoxCollider2D>(); }

    TimeConsumingActivation* opener = nullptr;
    Collider2D* playerBody = nullptr;
    SceneObject* enemyA = nullptr;
    SceneObject* enemyB = nullptr;
    int opened = 0, closed = 0;
};

TEST_F(TimedOpener, APlayerHoldsInteractToOpenAndReleasingStopsTheProgress) {
    opener->OnTriggerEnter2D(*playerBody);
    // The forced states imitate one hold: Down for a frame, Pressed while it lasts, Up for a frame
    // on release. After that the forcing is lifted.
    input.InteractButton.ForceState(ButtonState::Down);
    Tick();
    input.InteractButton.ForceState(ButtonState::Pressed);
    Tick(10);
    input.InteractButton.ForceState(ButtonState::Up);
    Tick();
    input.InteractButton.ClearForcedState();
    // Kept for an exact comparison. Once the button is released no frame adds to the timer or
    // takes from it, so the float has to stay identical.
    const float made = opener->activationTimer;
    EXPECT_GT(made, 0.1f);
    Tick(30);
    EXPECT_EQ(opener->activationTimer, made) << "released: no progress, none lost";
    EXPECT_EQ(opened, 0);
    input.InteractButton.ForceState(ButtonState::Down);
    Tick();
    input.InteractButton.ForceState(ButtonState::Pressed);
    Tick(25);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(opener->activationComplete);
}

// The bodies inside are first A, then A and B, B alone, B and the player, the player alone, and at
// last nobody. The door is never empty before the final exit, so closing on any earlier one is
// wrong.
TEST_F(TimedOpener, EnemiesOpenItAndItShutsOnlyOnceNobodyStandsInIt) {
    // Without a delay, a close that comes too early shows up within the 5 ticks before each check.
    opener->autoCloseDelay = 0.0f;
    opener->OnTriggerEnter2D(Body(enemyA));
    Tick(30);
    ASSERT_EQ(opened, 1) << "no input needed";
    opener->OnTriggerEnter2D(Body(enemyB));
    opener->OnTriggerExit2D(Body(enemyA));
    Tick(5);
    EXPECT_EQ(closed, 0) << "the second enemy still stands in it";
    opener->OnTriggerEnter2D(*playerBody);
    opener->OnTriggerExit2D(Body(enemyB));
    Tick(5);
    EXPECT_EQ(closed, 0) << "nor with only the player in it";
    opener->OnTriggerExit2D(*playerBody);
    Tick();
    EXPECT_EQ(closed, 1);
    // Cleared on closing, which is what lets the next enemy open it a second time below.
    EXPECT_FALSE(opener->activationComplete);

    // An enemy destroyed inside sends no exit and holds nothing open.
    opener->autoCloseDelay = 0.2f;
    opener->OnTriggerEnter2D(Body(enemyA));
    Tick(30);
    ASSERT_EQ(opened, 2);
    rt.Destroy(*enemyA);
    // No exit is reported for the destroyed enemy, so the opener has to find out for itself that
    // nobody is left. The 12 ticks also cover the closing delay of 0.2 s.
    Tick(12);
    EXPECT_EQ(closed, 2);
}

class Keypad : public test::FacilityFixture {
  protected:
    void SetUp() override {
        SceneObject& o = rt.CreateObject("Keypad");
        keypad = &o.AddComponent<PasswordKeyHandler>();
        SceneObject& hud = rt.CreateObject("KeypadPanel", &o);
        // The panel is hidden as an object of its own, while the handler on its parent stays
        // active and can show it.
        hud.SetActive(false);
        keypad->passwordHUD = &hud;
        keypad->feedbackText = &rt.CreateObject("Feedback", &o).AddComponent<Text>();
        vault = &MakeZone<PasswordActivatedZone>("Vault");
        vault->_requiredPassword = "0451";
        vault->OnActivation.Add([this] { ++activations; });
        vault->PasswordAction.Add([this] { ++actions; });
        Tick();
        vault->TriggerEnter(player);
    }
    // Sends the code one character at a time, since AppendCharacter is the handler's way in for a
    // single key.
    void Type(const std::string& code) {
        for (char c : code) keypad->AppendCharacter(std::string(1, c));
    }
    [[nodiscard]] bool Shown() const { return keypad->passwordHUD->ActiveSelf(); }

    PasswordKeyHandler* keypad = nullptr;
    PasswordActivatedZone* vault = nullptr;
    int activations = 0, actions = 0;
};

TEST_F(Keypad, WrongCodesKeepItOpenAndTheRightOneUnlocksOnceAndCloses) {
    vault->TriggerButtonAction();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(keypad->AskingZone(), vault);
    Type("04519");
    EXPECT_EQ(keypad->enteredPassword, "0451") << "a fifth character is ignored";
    // The ignored 9 has left the right code in the field. Without clearing it, 1234 would be
    // ignored as well and the submit would succeed.
    keypad->ClearPassword();
    Type("1234");
    keypad->AttemptToOpenVault();
    EXPECT_EQ(keypad->feedbackText->text, "Incorrect password. Try again.");
    // A wrong attempt empties the field itself, so the next code can be typed at once.
    EXPECT_TRUE(keypad->enteredPassword.empty());
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(vault->unlocked);
    Type("0451");
    keypad->AttemptToOpenVault();
    EXPECT_TRUE(vault->unlocked);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(keypad->feedbackText->text, "Vault opened successfully!");

    // Unlocked, the vault is an ordinary zone: the keypad never comes back.
    vault->TriggerButtonAction();
    EXPECT_FALSE(Shown());
    // Both callbacks run again on this press: once unlocked, the zone calls PasswordAction as well
    // as OnActivation each time it is used.
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(activations, 2);
}

TEST_F(Keypad, WalkingAwayClosesTheKeypad) {
    vault->TriggerButtonAction();
    ASSERT_TRUE(Shown());
    // Leaving does more than hide the panel: the handler also stops asking, so a later submit has
    // no zone to answer to.
    vault->TriggerExit(player);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(keypad->Asking());
}

TEST_F(Keypad, ASubmitWithNobodyAskingDoesNothingAndAnEmptyCodeOpensAnEmptyCodeZone) {
    vault->TriggerButtonAction();
    // After this no zone is asking. That alone must stop the submit below, since comparing the two
    // codes would not.
    keypad->Exit();
    keypad->AttemptToOpenVault();  // correctPassword and the typed code are both empty now
    EXPECT_FALSE(vault->unlocked);
    EXPECT_EQ(actions, 0);
    vault->TriggerButtonAction();
    // Destroyed while the keypad is still asking on its behalf, so even the right code has nothing
    // left to unlock.
    rt.Destroy(vault->GetObject());
    Tick();
    Type("0451");
    keypad->AttemptToOpenVault();  // its zone is gone
    EXPECT_EQ(actions, 0);

    // No code is set on this zone and none is typed. What differs from the first submit is that a
    // zone is asking, so this one unlocks.
    auto& open = MakeZone<PasswordActivatedZone>("Open");
    Tick();
    open.TriggerEnter(player);
    open.TriggerButtonAction();
    keypad->AttemptToOpenVault();
    EXPECT_TRUE(open.unlocked);
}

}  // namespace
}  // namespace kep
