// Dialogue zones: lines by presses or by time, skipping, replaying, the freezes they hold (and the
// ones they must leave alone), and the controls hidden meanwhile.
#include <gtest/gtest.h>

#include "game/core/FreezeReasons.hpp"
#include "game/core/KepLevelManager.hpp"
#include "game/dialogue/DialogueTextBox.hpp"
#include "game/dialogue/DialogueTextZone.hpp"
#include "game/dialogue/DialogueUIActivationHandler.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Text.hpp"

#include "../facility/FacilityFixture.hpp"

namespace kep {
namespace {

// Runs a three-line dialogue zone with simulated presses and frame ticks, then checks the text
// box, the game events heard and the freezes on the player and one guard. SetUp builds the box,
// level manager, guard and zone, ticks once and puts the player in the zone, so a test begins
// ready to press. Press goes through the player's button activation instead of calling the zone,
// then ticks before a check looks at the result. Tests that need other settings change the zone's
// fields before their first press.
class DialogueZone : public test::FacilityFixture {
  protected:
    void SetUp() override {
        SceneObject& boxObject = rt.CreateObject("DialogueBox");
        box = &boxObject.AddComponent<DialogueTextBox>();
        SceneObject& panel = rt.CreateObject("Panel", &boxObject);
        box->TextPanelCanvasGroup = &panel.AddComponent<CanvasGroup>();
        box->DialogueText = &rt.CreateObject("Line", &panel).AddComponent<Text>();
        // Only the panel is switched off. The box component sits on the parent object, which stays
        // active.
        panel.SetActive(false);
        level = &rt.CreateObject("LevelManager").AddComponent<KepLevelManager>();
        enemy = &rt.CreateObject("Guard").AddComponent<Character>();
        level->EnemyCharacters.emplace_back(enemy);
        zone = &MakeZone<DialogueTextZone>("Talk");
        zone->Dialogue = {{"One"}, {"Two"}, {"Three"}};
        zone->OnDialogueComplete.Add([this] { ++completed; });
        // The new objects get one frame before the player enters. Tests that make further zones
        // keep the same order.
        Tick();
        zone->TriggerEnter(player);
    }
    void Press() {
        player.GetComponent<CharacterButtonActivation>()->ButtonActivation();
        Tick(20);  // past the fades and the pause between lines
    }
    [[nodiscard]] std::string Line() const { return box->DialogueText->text; }
    [[nodiscard]] static bool Frozen(const Character& c) {
        return c.ConditionState.CurrentState() == ConditionStates::Frozen;
    }

    DialogueTextBox* box = nullptr;
    KepLevelManager* level = nullptr;
    Character* enemy = nullptr;
    DialogueTextZone* zone = nullptr;
    int completed = 0;
};

// Three lines take four presses. The closing press raises DialogueStart as well, hence a count of
// 4, while DialogueEnd and the completion callback come once.
TEST_F(DialogueZone, PressesShowTheLinesInOrderAndTheOneAfterTheLastEndsIt) {
    for (const char* line : {"One", "Two", "Three"}) {
        Press();
        EXPECT_EQ(Line(), line);
        EXPECT_TRUE(box->Shown());
        EXPECT_TRUE(Frozen(*enemy));
        EXPECT_FALSE(Frozen(*player.GetComponent<Character>())) << "CanMoveWhileTalking";
    }
    Press();
    EXPECT_EQ(heard.Count("DialogueStart"), 4);
    EXPECT_EQ(heard.Count("DialogueEnd"), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(box->Shown());
    EXPECT_FALSE(Frozen(*enemy));
    EXPECT_FALSE(zone->GetObject().ActiveSelf()) << "played once, switched off";
}

TEST_F(DialogueZone, TimedLinesCannotBeHurriedAndASkipEndsAfterOneFadeOut) {
    zone->ButtonHandled = false;
    zone->MessageDuration = 1.0f;
    Press();
    EXPECT_EQ(Line(), "One");
    Press();
    EXPECT_EQ(Line(), "One") << "presses do nothing meanwhile";
    // The two presses already used 20 ticks each, so the check falls 90 ticks after the first one:
    // past the first line's time, but still within the second's.
    Tick(50);  // 1 s on the line plus the 0.2 s pause, from the first press
    EXPECT_EQ(Line(), "Two");
    zone->SkipDialogues();
    EXPECT_EQ(heard.Count("SkipDialogues"), 1);
    EXPECT_EQ(heard.Count("DialogueEnd"), 0);
    // DialogueEnd is not raised inside the skip call, only once these frames have passed. The text
    // is still Two afterwards, so a skip does not run through the third line.
    Tick(11);
    EXPECT_EQ(heard.Count("DialogueEnd"), 1);
    EXPECT_EQ(Line(), "Two");
}

// Only one of the three lines has been shown, and no closing press follows. The exit alone has to
// end the dialogue and lift the freeze.
TEST_F(DialogueZone, WalkingOffMidDialogueEndsItAndLetsTheGuardGo) {
    Press();
    ASSERT_TRUE(Frozen(*enemy));
    zone->TriggerExit(player);
    Tick(20);
    EXPECT_EQ(heard.Count("DialogueEnd"), 1);
    EXPECT_FALSE(Frozen(*enemy));
    EXPECT_FALSE(box->Shown());
}

// With a single line, one press shows it and the next ends it, and each raises DialogueStart. The
// press straight after re-entry leaves the count at 2, and the one after 40 more ticks makes it 3.
TEST_F(DialogueZone, AReplayableZoneWaitsOutItsInactiveTime) {
    zone->ActivableMoreThanOnce = true;
    zone->InactiveTime = 1.0f;
    zone->Dialogue = {{"Only"}};
    Press();
    Press();
    ASSERT_EQ(completed, 1);
    zone->TriggerEnter(player);
    Press();
    EXPECT_EQ(heard.Count("DialogueStart"), 2) << "not ready yet";
    Tick(40);
    zone->TriggerEnter(player);
    Press();
    EXPECT_EQ(Line(), "Only");
    EXPECT_EQ(heard.Count("DialogueStart"), 3);
}

TEST_F(DialogueZone, ADialogueThatHoldsEveryoneReleasesOnlyItsOwnFreeze) {
    zone->CanMoveWhileTalking = false;
    Character& me = *player.GetComponent<Character>();
    // The guard is now held for one reason before the dialogue adds its own. Ending the dialogue
    // lifts only the second, so the guard moves again when this same reason is passed to
    // UnFreezeEnemies.
    level->FreezeEnemies(FreezeReasons::FirstPlayPause);
    Press();
    EXPECT_TRUE(Frozen(me));
    EXPECT_EQ(me.MovementState.CurrentState(), MovementStates::Idle);
    // Lines two and three, then the closing press.
    for (int i = 0; i < 3; ++i) Press();
    EXPECT_FALSE(Frozen(me));
    EXPECT_EQ(me.MovementState.CurrentState(), MovementStates::Running);
    EXPECT_TRUE(Frozen(*enemy)) << "the first-play pause still holds it";
    level->UnFreezeEnemies(FreezeReasons::FirstPlayPause);
    EXPECT_FALSE(Frozen(*enemy));
}

TEST_F(DialogueZone, TheControlsHideWhileADialogueRunsAndAZoneWithoutABoxShowsNothing) {
    SceneObject& controls = rt.CreateObject("HotBar");
    auto& hider = rt.CreateObject("Hider").AddComponent<DialogueUIActivationHandler>();
    hider.canvasItems.emplace_back(&controls.AddComponent<CanvasGroup>());
    Tick();
    Press();
    EXPECT_FALSE(controls.ActiveSelf());
    for (int i = 0; i < 3; ++i) Press();
    EXPECT_TRUE(controls.ActiveSelf());

    // With the box destroyed, the next zone has nowhere to show its line. Its two presses must
    // pass without harm and raise no DialogueEnd, so the count stays at the 1 left by the first
    // dialogue.
    rt.Destroy(box->GetObject());
    auto& lonely = MakeZone<DialogueTextZone>("Lonely");
    lonely.Dialogue = {{"Lost"}};
    Tick();
    lonely.TriggerEnter(player);
    Press();
    Press();
    EXPECT_EQ(heard.Count("DialogueEnd"), 1) << "ended only the first";
}

}  // namespace
}  // namespace kep
