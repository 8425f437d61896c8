/*
 * Checks zones that a character activates with a button, from entry conditions and use limits to
 * prompts and keys. The fixture creates zones and characters, and the tests call TriggerEnter and
 * TriggerExit themselves instead of moving bodies through physics. A press goes either through the
 * character's ability, which must know the zone, or straight to TriggerButtonAction, which skips
 * the ability. Results are read from the activation counter, the feedback play counts and the
 * prompt.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "framework/character/Character.hpp"
#include "framework/zones/CharacterButtonActivation.hpp"
#include "framework/character/CharacterInventory.hpp"
#include "framework/character/InputManager.hpp"
#include "framework/managers/FeedbackPlayer.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"
#include "framework/zones/KeyOperatedZone.hpp"
#include "physics/BoxCollider2D.hpp"

namespace kep {
namespace {

// Stands in for the inventory layer: a main inventory of item counts.
class TestInventory : public CharacterInventory {
  public:
    std::map<std::string, int> items;
    int uses = 0;
    // An item that was never added counts as zero, and the lookup does not insert it.
    int ItemQuantity(const std::string& id) const override {
        auto it = items.find(id);
        return it == items.end() ? 0 : it->second;
    }
    // Refuses without changing anything when none is left, so a count never drops below zero.
    bool UseItem(const std::string& id) override {
        if (ItemQuantity(id) <= 0) return false;
        --items[id];
        ++uses;
        return true;
    }
};

class ZoneTest : public ::testing::Test {
  protected:
    template <class TZone = ButtonActivatedZone>
    TZone& MakeZone() {
        SceneObject& o = rt.CreateObject("Zone");
        // The zone switches this collider off and on with itself, which the DisableZone test looks
        // at.
        o.AddComponent<BoxCollider2D>().isTrigger = true;
        TZone& zone = o.AddComponent<TZone>();
        // Two separate players, so accepted and refused uses can be counted apart.
        zone.ActivationFeedback = &o.AddComponent<FeedbackPlayer>();
        zone.DeniedFeedback = &o.AddComponent<FeedbackPlayer>();
        // All zones of a test add to the same counter, so tests that loop over cases reset it
        // first.
        zone.OnActivation.Add([this] { ++activations; });
        return zone;
    }
    // The ability is optional because a zone can demand it or accept a character without it.
    SceneObject& MakeCharacter(const std::string& name, CharacterTypes type, bool withAbility) {
        SceneObject& o = rt.CreateObject(name);
        o.AddComponent<Character>().CharacterType = type;
        if (withAbility) o.AddComponent<CharacterButtonActivation>();
        return o;
    }
    static CharacterButtonActivation* AbilityOf(SceneObject& o) {
        return o.GetComponent<CharacterButtonActivation>();
    }

    Runtime rt;
    int activations = 0;
    // Created from the runtime above, so the runtime has to stay declared first.
    InputManager& input = rt.CreateObject("Input").AddComponent<InputManager>();
    SceneObject& player = MakeCharacter("Player", CharacterTypes::Player, true);
};

// Rules set on a zone, how often it is pressed, and what must come of it. The defaults describe an
// unlimited zone pressed three times, so a case names only what differs, plus its expected counts.
struct UseCase {
    const char* name;
    bool activable = true;
    float delay = 0.0f;
    bool unlimited = true;
    int max = 0;
    bool disableAfterUse = false;
    int presses = 3;
    // Seconds ticked before the first press and after each press, which makes it the time between
    // two presses.
    float gap = 0.25f;
    int activations;
    int refusals;
    bool activableAfter = true;
};

// With a delay of 0.5 and a gap of 0.25, the presses come 0, 0.25 and 0.5 seconds after the first
// one: the second is refused and the third accepted, giving 2 activations and 1 refusal. With a
// limit of 2, the third press is the one refused.
TEST_F(ZoneTest, InteractActivatesWithinTheUseRulesAndIsRefusedOtherwise) {
    const UseCase cases[] = {
        {.name = "unlimited", .activations = 3, .refusals = 0},
        {.name = "not activable",
         .activable = false,
         .activations = 0,
         .refusals = 3,
         .activableAfter = false},
        {.name = "two allowed", .unlimited = false, .max = 2, .activations = 2, .refusals = 1},
        {.name = "delay between uses", .delay = 0.5f, .activations = 2, .refusals = 1},
        {.name = "last allowed use disables",
         .unlimited = false,
         .max = 1,
         .disableAfterUse = true,
         .presses = 2,
         .activations = 1,
         .refusals = 0,  // the disabled zone let go of the character: the second press reaches nothing
         .activableAfter = false},
        {.name = "disable after use needs a limit",
         .disableAfterUse = true,
         .presses = 2,
         .activations = 2,
         .refusals = 0},
    };
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.name);
        activations = 0;
        ButtonActivatedZone& zone = MakeZone();
        zone.Activable = c.activable;
        zone.DelayBetweenUses = c.delay;
        zone.UnlimitedActivations = c.unlimited;
        zone.MaxNumberOfActivations = c.max;
        zone.DisableAfterUse = c.disableAfterUse;
        // Lets the zone start with its rules in place before the player enters.
        rt.Tick(c.gap);
        zone.TriggerEnter(player);
        for (int i = 0; i < c.presses; ++i) {
            // Goes through the ability, so a press reaches the zone only while the ability still
            // refers to it. That is how a disabled zone ends up with no refusal.
            AbilityOf(player)->ButtonActivation();
            rt.Tick(c.gap);
        }
        EXPECT_EQ(activations, c.activations);
        // The zone's own count, the shared counter and the feedback must agree, so a use that
        // skips one of them is caught.
        EXPECT_EQ(zone.NumberOfActivations(), c.activations);
        EXPECT_EQ(zone.ActivationFeedback->PlayCount(), c.activations);
        EXPECT_EQ(zone.DeniedFeedback->PlayCount(), c.refusals);
        EXPECT_EQ(zone.Prompt().errorCount, c.refusals);
        EXPECT_EQ(zone.Activable, c.activableAfter);
        // Removed before the next case, so the player's ability is not left with an old zone.
        rt.Destroy(zone.GetObject());
        rt.Tick(c.gap);
    }
}

TEST_F(ZoneTest, EntryConditionsDecideWhoStandsInTheZone) {
    SceneObject& enemy = MakeCharacter("Enemy", CharacterTypes::AI, true);
    SceneObject& bare = MakeCharacter("Bare", CharacterTypes::Player, false);
    SceneObject& crate = rt.CreateObject("Crate");
    SceneObject& body = rt.CreateObject("Body", &player);  // a collider on a child of the character
    body.SetLayer(3);
    // Player and child share layer 3, so the mask holding only layer 4 shuts the player out for
    // its layer and nothing else.
    player.SetLayer(3);
    struct Case {
        const char* name;
        SceneObject* who;
        bool requiresPlayer;
        bool requiresAbility;
        LayerMask mask;
        bool accepted;
    };
    // Each refusal breaks one condition, and a neighbouring case relaxes it: the enemy is accepted
    // once players are not required, the bare player once the ability is not. The crate has no
    // Character at all, so it passes only when neither is asked for.
    const Case cases[] = {
        {"player", &player, true, true, LayerMask::Everything(), true},
        {"child collider of the player", &body, true, true, LayerMask::Everything(), true},
        {"player on a layer outside the mask", &player, true, true, LayerMask::FromLayers({4}), false},
        {"enemy when players are required", &enemy, true, true, LayerMask::Everything(), false},
        {"enemy when anyone may", &enemy, false, true, LayerMask::Everything(), true},
        {"player without the ability", &bare, true, true, LayerMask::Everything(), false},
        {"player without the ability, none required", &bare, true, false, LayerMask::Everything(), true},
        {"not a character", &crate, true, false, LayerMask::Everything(), false},
        {"not a character, anyone", &crate, false, false, LayerMask::Everything(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonActivatedZone& zone = MakeZone();
        zone.RequiresPlayerType = c.requiresPlayer;
        zone.RequiresButtonActivationAbility = c.requiresAbility;
        zone.TargetLayerMask = c.mask;
        rt.Tick(0.02f);
        // Asked before entering, so the answer of the check can be compared with what entering
        // then does.
        EXPECT_EQ(zone.CheckConditions(*c.who), c.accepted);
        zone.TriggerEnter(*c.who);
        EXPECT_EQ(zone.Prompt().visible, c.accepted);
        // The zone records the object that entered, which for the child collider is the child and
        // not the character above it.
        EXPECT_EQ(zone.CollidingObject(), c.accepted ? c.who : nullptr);
        // The ability sits on the character's object, so a child has to be resolved to its parent
        // first. The crate resolves to nothing, and the bare player has no ability to check.
        Character* character = c.who->GetComponentInParent<Character>();
        CharacterButtonActivation* ability = character ? AbilityOf(character->GetObject()) : nullptr;
        if (ability) {
            EXPECT_EQ(ability->InButtonActivatedZone, c.accepted);
            EXPECT_EQ(ability->ButtonActivatedZone.Get(), c.accepted ? &zone : nullptr);
        }
        // Also called for those who were refused: leaving must do no harm when the entry was never
        // accepted.
        zone.TriggerExit(*c.who);
        EXPECT_FALSE(zone.Prompt().visible);
        if (ability) {
            EXPECT_FALSE(ability->InButtonActivatedZone);
        }
        // Gone at once, because no tick separates this case from the next.
        rt.DestroyImmediate(zone.GetObject());
    }
}

TEST_F(ZoneTest, ACharacterStaysInTheZoneUntilItsLastColliderLeaves) {
    // Has no Character of its own, so the zone must count it as part of the player above it.
    SceneObject& feet = rt.CreateObject("Feet", &player);
    ButtonActivatedZone& zone = MakeZone();
    rt.Tick(0.02f);
    zone.TriggerEnter(player);
    zone.TriggerEnter(feet);
    // One of two colliders has left. Letting go here would end the player's stay while its body is
    // still inside.
    zone.TriggerExit(feet);
    EXPECT_TRUE(AbilityOf(player)->InButtonActivatedZone);
    EXPECT_TRUE(zone.Prompt().visible);
    zone.TriggerExit(player);
    EXPECT_FALSE(AbilityOf(player)->InButtonActivatedZone);
    EXPECT_FALSE(zone.Prompt().visible);
    EXPECT_EQ(zone.CollidingObject(), &feet) << "the last object that entered stays recorded";
}

TEST_F(ZoneTest, DisableZoneSwitchesItOffAndEnableZoneBack) {
    ButtonActivatedZone& zone = MakeZone();
    // Needed for the last check: after EnableZone nobody enters again, so only an always shown
    // prompt can come back by itself.
    zone.AlwaysShowPrompt = true;
    rt.Tick(0.02f);
    zone.TriggerEnter(player);
    auto* collider = zone.GetObject().GetComponent<BoxCollider2D>();
    zone.DisableZone();
    EXPECT_FALSE(zone.Activable);
    EXPECT_FALSE(collider->Enabled());
    EXPECT_FALSE(zone.Prompt().visible);
    EXPECT_FALSE(AbilityOf(player)->InButtonActivatedZone);
    EXPECT_FALSE(AbilityOf(player)->ButtonActivatedZone);
    // Pressed directly, since the ability has let go of the zone. It still counts as a refusal and
    // raises the error count.
    zone.TriggerButtonAction();
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(zone.Prompt().errorCount, 1);

    zone.EnableZone();
    EXPECT_TRUE(zone.Activable);
    EXPECT_TRUE(collider->Enabled());
    EXPECT_TRUE(zone.Prompt().visible);
}

TEST_F(ZoneTest, AutoActivationActivatesOnEntryWithoutAPress) {
    ButtonActivatedZone& zone = MakeZone();
    zone.AutoActivation = true;
    zone.UnlimitedActivations = false;
    zone.MaxNumberOfActivations = 1;
    rt.Tick(0.02f);
    // No press follows, so the activation comes from the entry itself and uses up the single one
    // allowed.
    zone.TriggerEnter(player);
    EXPECT_EQ(activations, 1);
    zone.TriggerExit(player);
    // Entering again tries to activate again, which the limit of 1 turns into a refusal.
    zone.TriggerEnter(player);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(zone.Prompt().errorCount, 1) << "entering a used-up auto zone is a refusal";
}

TEST_F(ZoneTest, PromptRules) {
    // The settings of a prompt and whether it must be visible at five moments, in the order the
    // loop reaches them.
    struct Case {
        const char* name;
        bool useVisualPrompt;
        bool alwaysShow;
        bool hideAfterUse;
        bool atStart, onEntry, afterUse, afterExit, onReentry;
    };
    // The settings have an order of strength: without a visual prompt, always showing has no
    // effect, and a prompt hidden after use stays hidden on exit and on entering again even if it
    // should always show.
    const Case cases[] = {
        {"default", true, false, false, false, true, true, false, true},
        {"no visual prompt", false, true, false, false, false, false, false, false},
        {"always shown", true, true, false, true, true, true, true, true},
        {"hidden for good after use", true, true, true, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonActivatedZone& zone = MakeZone();
        zone.UseVisualPrompt = c.useVisualPrompt;
        zone.AlwaysShowPrompt = c.alwaysShow;
        zone.HidePromptAfterUse = c.hideAfterUse;
        zone.ButtonPromptText = "Open";
        rt.Tick(0.02f);
        EXPECT_EQ(zone.Prompt().visible, c.atStart);
        zone.TriggerEnter(player);
        EXPECT_EQ(zone.Prompt().visible, c.onEntry);
        if (c.onEntry) {
            EXPECT_EQ(zone.Prompt().text, "Open");
        }
        // Uses the zone directly, because only the prompt matters here and not how the press
        // arrives.
        zone.TriggerButtonAction();
        EXPECT_EQ(zone.Prompt().visible, c.afterUse);
        zone.TriggerExit(player);
        EXPECT_EQ(zone.Prompt().visible, c.afterExit);
        zone.TriggerEnter(player);
        EXPECT_EQ(zone.Prompt().visible, c.onReentry);
        rt.DestroyImmediate(zone.GetObject());
    }
}

TEST_F(ZoneTest, PromptErrorAnimatesForAMomentInUnscaledTime) {
    ButtonActivatedZone& zone = MakeZone();
    rt.Tick(0.1f);
    EXPECT_FALSE(zone.PromptErrorShowing());
    // Paused before the error starts, so only unscaled time can end it.
    rt.GetTime().timeScale = 0.0f;
    zone.PromptError();
    EXPECT_TRUE(zone.PromptErrorShowing());
    // Four ticks make 0.4 seconds and the error still shows; the fifth, at about 0.5, ends it.
    for (int i = 0; i < 4; ++i) rt.Tick(0.1f);
    EXPECT_TRUE(zone.PromptErrorShowing());
    rt.Tick(0.1f);
    EXPECT_FALSE(zone.PromptErrorShowing());
}

// One press on a zone whose key is held raises OnActivation twice but KeyAction once, and takes
// one key: 2 held, 1 left. Without the key nothing runs and the prompt shows one error.
TEST_F(ZoneTest, KeyOperatedZoneChecksTheKeyThenActivatesUsesOneKeyAndRunsTheKeyAction) {
    struct Case {
        const char* name;
        bool requiresKey;
        bool inventory;
        int keys;
        bool entered;
        int activations, keyActions, keysLeft, refusals;
    };
    // With nobody in the zone there is no one to ask for a key, so the press does nothing: both
    // keys stay and it is not even a refusal.
    const Case cases[] = {
        {"key held", true, true, 2, true, 2, 1, 1, 0},
        {"no key", true, true, 0, true, 0, 0, 0, 1},
        {"no inventory ability", true, false, 0, true, 0, 0, 0, 1},
        {"no key required", false, false, 0, true, 2, 1, 0, 0},
        {"nobody entered", true, true, 2, false, 0, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activations = 0;
        // A new character for each case, so an inventory added for one is not found in the next.
        SceneObject& user = MakeCharacter("User", CharacterTypes::Player, true);
        TestInventory* inventory = nullptr;
        if (c.inventory) {
            inventory = &user.AddComponent<TestInventory>();
            inventory->items["Keycard"] = c.keys;
        }
        KeyOperatedZone& zone = MakeZone<KeyOperatedZone>();
        zone.RequiresKey = c.requiresKey;
        zone.KeyID = "Keycard";
        // Local to the case and captured by reference, so the zone holding the callback has to be
        // destroyed before this goes out of scope.
        int keyActions = 0;
        zone.KeyAction.Add([&] { ++keyActions; });
        rt.Tick(0.02f);
        if (c.entered) zone.TriggerEnter(user);
        zone.TriggerButtonAction();
        EXPECT_EQ(activations, c.activations);
        EXPECT_EQ(keyActions, c.keyActions);
        EXPECT_EQ(zone.Prompt().errorCount, c.refusals);
        // Without an inventory there is nothing to count, so keysLeft is not compared in those
        // cases.
        if (inventory) {
            EXPECT_EQ(inventory->items["Keycard"], c.keysLeft);
        }
        rt.DestroyImmediate(zone.GetObject());
        rt.DestroyImmediate(user);
    }
}

TEST_F(ZoneTest, KeyOperatedZoneRefusesWhenTheUseCheckFails) {
    KeyOperatedZone& zone = MakeZone<KeyOperatedZone>();
    // Takes the key out of the question, so the refusal can only come from the zone not being
    // activable.
    zone.RequiresKey = false;
    zone.Activable = false;
    rt.Tick(0.02f);
    zone.TriggerEnter(player);
    zone.TriggerButtonAction();
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(zone.Prompt().errorCount, 1);
}

}  // namespace
}  // namespace kep
