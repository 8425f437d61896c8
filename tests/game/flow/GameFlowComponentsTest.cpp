// The game-flow components on small fixtures: restricted areas and the run-wide flag, the end
// sequence, the first-play pause and its record, the introduction's skip, the loading tips and
// the key bindings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../persistence/PersistenceFixture.hpp"
#include "engine/Layers.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/GameEvent.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/Health.hpp"
#include "game/core/FreezeReasons.hpp"
#include "game/core/KepGameManager.hpp"
#include "game/core/KepLevelManager.hpp"
#include "framework/character/InputManager.hpp"
#include "game/flow/Camera2DDistanceOffset.hpp"
#include "game/flow/GameMap.hpp"
#include "game/flow/KepEndTransition.hpp"
#include "game/flow/KeyBindings.hpp"
#include "game/flow/LoadingScreenTips.hpp"
#include "game/flow/OnboardingController.hpp"
#include "game/flow/PauseAtInitialGame.hpp"
#include "game/flow/PlayerResponse2D.hpp"
#include "game/flow/RestrictedAreaChecker.hpp"
#include "game/flow/SetPhysicsLayersMatrix.hpp"
#include "game/flow/SortingOrderByY.hpp"
#include "game/flow/TileMapViewBlocker.hpp"
#include "engine/Log.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/CameraFollow.hpp"
#include "render/Material.hpp"
#include "render/SpriteRenderer.hpp"
#include "render/TilemapRenderer.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Text.hpp"

namespace kep {
namespace {

// The tests build their scene in code and mostly call trigger callbacks and operations directly
// instead of waiting for physics to produce contacts. FlowFixture supplies a game manager, an
// enemy, a player with two colliders and a crate; a test adds the component it needs, ticks so
// that it starts, then drives it. Time passes only through ticks of a fiftieth of a second. The
// binding tests need no scene and work on a Prefs object alone.
constexpr float kStep = 1.0f / 50.0f;

// The runtime rt owns all objects made here, and the raw pointers are shortcuts into it. The
// player carries two colliders so that tests can tell counting contacts from a simple inside or
// outside switch.
class FlowFixture : public testing::PersistenceFixture {
  protected:
    FlowFixture() {
        gm = &rt.CreateObject("GameManager").AddComponent<KepGameManager>();
        // An enemy placed before the player: "the first character found" would be it.
        enemy = &rt.CreateObject("Enemy").AddComponent<Character>();
        SceneObject& p = rt.CreateObject("Player");
        p.SetTag("Player");
        // The layer is what the components' masks compare with; the crate is given none, so it
        // stands for everything that is not the player.
        p.SetLayer(Layers::NameToLayer("Player"));
        player = &p.AddComponent<Character>();
        health = &p.AddComponent<Health>();
        body = &p.AddComponent<CircleCollider2D>();
        second = &p.AddComponent<CircleCollider2D>();
        SceneObject& o = rt.CreateObject("Crate");
        other = &o.AddComponent<CircleCollider2D>();
    }
    // The small margin keeps rounding in the summed float from adding a tick: 0.1 s gives exactly
    // five steps, at 0, 0.02, 0.04, 0.06 and 0.08.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kStep) rt.Tick(kStep);
    }
    // The mask is set after the component is added, so a test ticks once before it sends contacts.
    RestrictedAreaChecker& Area(const char* name) {
        auto& area = rt.CreateObject(name).AddComponent<RestrictedAreaChecker>();
        area.player = LayerMask::FromNames({"Player"});
        return area;
    }
    [[nodiscard]] bool Flag() const { return gm->isPlayerWithinRestrictedArea; }

    KepGameManager* gm = nullptr;
    Character* enemy = nullptr;
    Character* player = nullptr;
    Health* health = nullptr;
    CircleCollider2D* body = nullptr;
    CircleCollider2D* second = nullptr;
    CircleCollider2D* other = nullptr;
};

using RestrictedArea = FlowFixture;

TEST_F(RestrictedArea, CountsFromEntryAndSetsTheFlagOnlyOnceTheDurationIsReached) {
    RestrictedAreaChecker& area = Area("Area");
    rt.Tick(kStep);
    area.OnTriggerEnter2D(*other);
    Run(6.0f);
    EXPECT_FALSE(Flag()) << "a crate is no player";
    area.OnTriggerEnter2D(*body);
    // 4.9 s is 245 ticks and the next 0.1 s adds five, so the flag must come at 250 ticks, which
    // is 5 s, and not before.
    Run(4.9f);
    EXPECT_FALSE(Flag());
    Run(0.1f);

    EXPECT_TRUE(Flag());
    // Leaving and coming back counts from zero again.
    area.OnTriggerExit2D(*body);
    EXPECT_FALSE(Flag());
    area.OnTriggerEnter2D(*body);
    // The player has now spent about 9 s inside in total, so a count that survived the exit would
    // already have set the flag.
    Run(4.0f);
    EXPECT_FALSE(Flag());
    Run(1.0f);
    EXPECT_TRUE(Flag());
}

TEST_F(RestrictedArea, OverlappingAreasAndSecondCollidersDoNotClearTheFlagWhileThePlayerStaysInOne) {
    RestrictedAreaChecker& a = Area("A");
    RestrictedAreaChecker& b = Area("B");
    rt.Tick(kStep);
    a.OnTriggerEnter2D(*body);
    // A now holds two contacts of the same player and B one, so the flag must outlast two of the
    // three exits.
    a.OnTriggerEnter2D(*second);
    b.OnTriggerEnter2D(*body);
    Run(5.0f);
    ASSERT_TRUE(Flag());
    a.OnTriggerExit2D(*second);
    EXPECT_TRUE(a.PlayerInside()) << "one of the player's colliders is still in A";
    EXPECT_TRUE(Flag());
    // Both areas write the one flag in the game manager, so the area being left must not clear it
    // while another still holds the player.
    b.OnTriggerExit2D(*body);
    EXPECT_TRUE(Flag()) << "leaving B while staying in A cleared the flag";
    a.OnTriggerExit2D(*body);
    EXPECT_FALSE(Flag());
    a.OnTriggerExit2D(*body);  // an exit without an entry changes nothing
    EXPECT_FALSE(a.PlayerInside());
}

TEST_F(RestrictedArea, DeathAndAnAreaGoingAwayClearTheFlag) {
    RestrictedAreaChecker& a = Area("A");
    rt.Tick(kStep);
    a.OnTriggerEnter2D(*body);
    Run(5.0f);
    ASSERT_TRUE(Flag());
    health->Kill();
    // The flag is checked after a tick, so the area may notice the death in its update rather than
    // at the kill.
    rt.Tick(kStep);
    EXPECT_FALSE(Flag());
    Run(6.0f);
    EXPECT_FALSE(Flag()) << "a dead player lying in the area counted on";
    health->Revive();
    // No new entry is sent: the body still counts as inside, and the count starts afresh once the
    // player lives, reaching the full 5 s again.
    Run(5.0f);
    EXPECT_TRUE(Flag());
    // No exit is sent either, so switching the object off has to clear the flag by itself;
    // otherwise it would stay set in the game manager.
    a.GetObject().SetActive(false);  // the area goes away with its level
    EXPECT_FALSE(Flag());
}

using EndTransition = FlowFixture;

TEST_F(EndTransition, StopsTheGamesPlayerOnceAndRunsTheDelayedActionsOnce) {
    auto& level = rt.CreateObject("LevelManager").AddComponent<KepLevelManager>();
    level.UseLevelBounds = false;
    SceneObject& target = rt.CreateObject("View");
    auto& end = rt.CreateObject("Ending").AddComponent<KepEndTransition>();
    end.newFollowTarget = &target.GetTransform();
    // Zero is the edge case: the delayed actions must still wait for a later tick instead of
    // running inside ActivateTransition.
    end.popupDelay = 0.0f;
    int now = 0, delayed = 0;
    end.OnGameEnd.Add([&] { ++now; });
    end.OnGameEndDelayed.Add([&] { ++delayed; });
    rt.Tick(kStep);

    end.ActivateTransition();
    // The enemy was created first, so taking the first Character in the scene would return it
    // here.
    EXPECT_EQ(end.Player(), player) << "the end sequence took another character for the player";
    EXPECT_EQ(now, 1);
    EXPECT_EQ(delayed, 0) << "a zero delay still follows OnGameEnd";
    EXPECT_TRUE(enemy->IsFrozenBy(FreezeReasons::Ending)) << "enemies strike on during the sequence";
    rt.Tick(kStep);
    EXPECT_EQ(delayed, 1);
    end.ActivateTransition();
    // Five more ticks give a wrongly restarted delay time to fire before the counts are checked.
    for (int i = 0; i < 5; ++i) rt.Tick(kStep);
    EXPECT_EQ(now, 1);
    EXPECT_EQ(delayed, 1) << "a second activation ran the ending again";
}

TEST_F(EndTransition, WithoutAPlayerTheCameraAndActionsStillRun) {
    rt.Destroy(player->GetObject());
    // The tick lets the destruction take effect before the ending is added, so it starts in a
    // scene that has no player.
    rt.Tick(kStep);
    auto& end = rt.CreateObject("Ending").AddComponent<KepEndTransition>();
    int now = 0;
    end.OnGameEnd.Add([&] { ++now; });
    rt.Tick(kStep);
    end.ActivateTransition();
    EXPECT_EQ(end.Player(), nullptr);
    EXPECT_EQ(now, 1);
    // With no player to stop, the enemy is the only Character left and must not be paused in the
    // player's place.
    EXPECT_NE(enemy->ConditionState.CurrentState(), ConditionStates::Paused) << "an enemy was taken for the player";
}

// Adds a level manager whose enemy list is filled by hand. The base constructor runs first, so
// enemy is already set when it is pushed.
class FirstPlayPause : public FlowFixture {
  protected:
    FirstPlayPause() {
        level = &rt.CreateObject("LevelManager").AddComponent<KepLevelManager>();
        level->UseLevelBounds = false;
        level->EnemyCharacters.push_back(Ref<Character>(enemy));
    }
    // The option and the listener are set before the tick, because the component pauses when it
    // starts. On return the pause has therefore already happened, or been skipped. The paused
    // count is shared by all pauses a test adds.
    PauseAtInitialGame& AddPause(bool freeze) {
        auto& pause = rt.CreateObject("FirstPlayPause").AddComponent<PauseAtInitialGame>();
        pause.freezeEnemies = freeze;
        pause.OnPaused.Add([this] { ++paused; });
        rt.Tick(kStep);
        return pause;
    }
    KepLevelManager* level = nullptr;
    int paused = 0;
};

TEST_F(FirstPlayPause, ANewGameFreezesTheEnemiesUntilReleasedAndSavesThatItWas) {
    PauseAtInitialGame& pause = AddPause(true);
    EXPECT_EQ(paused, 1);
    EXPECT_TRUE(enemy->IsFrozenBy(FreezeReasons::FirstPlayPause));
    EXPECT_FALSE(pause.Initialized());
    // One call both lifts the freeze and marks the pause as done; Initialized stays false until
    // then.
    pause.UnPause();
    EXPECT_FALSE(enemy->IsFrozenBy(FreezeReasons::FirstPlayPause));
    EXPECT_TRUE(pause.Initialized());
    // The mark reaches the record through the save event, and the component made below has nothing
    // else to learn it from.
    GameEvent::Trigger("Save");
    // The next start of the level loads the flag and leaves the enemies moving.
    rt.Destroy(pause.GetObject());
    rt.Tick(kStep);
    PauseAtInitialGame& again = AddPause(true);
    EXPECT_TRUE(again.Initialized());
    // Still 1 from the first component: the second one loaded the mark and did not fire OnPaused.
    EXPECT_EQ(paused, 1);
    EXPECT_FALSE(enemy->IsFrozenBy(FreezeReasons::FirstPlayPause));
    // A new game forgets it.
    GameEvent::Trigger("Reset");
    EXPECT_FALSE(again.Initialized());
}

TEST_F(FirstPlayPause, WithoutFreezeEnemiesNothingFreezesYetTheReleaseIsRemembered) {
    PauseAtInitialGame& pause = AddPause(false);
    // freezeEnemies governs only the freeze; OnPaused fires all the same, and UnPause below still
    // sets the mark.
    EXPECT_EQ(paused, 1);
    EXPECT_FALSE(enemy->IsFrozenBy(FreezeReasons::FirstPlayPause));
    pause.UnPause();
    EXPECT_TRUE(pause.Initialized());
}

TEST_F(FirstPlayPause, TheEndOfADialogueDoesNotReleaseIt) {
    AddPause(true);
    // Freezes are kept by reason, so lifting Dialogue must leave the enemy held for
    // FirstPlayPause. A single frozen flag shared by both would fail here.
    level->FreezeEnemies(FreezeReasons::Dialogue);
    level->UnFreezeEnemies(FreezeReasons::Dialogue);
    EXPECT_TRUE(enemy->IsFrozenBy(FreezeReasons::FirstPlayPause));
}

TEST_F(FlowFixture, SkippingTheIntroductionWithoutAPlayerHidesTheAreaAndMovesNothing) {
    rt.Destroy(player->GetObject());
    rt.Tick(kStep);
    SceneObject& area = rt.CreateObject("Intro");
    SceneObject& start = rt.CreateObject("Start");
    start.GetTransform().SetPosition({3.0f, 4.0f, 0.0f});
    auto& skip = rt.CreateObject("Onboarding").AddComponent<OnboardingController>();
    skip.OnboardingParent = Ref<SceneObject>(area);
    skip.startPosition = &start.GetTransform();
    // There is nobody to move to the start position, so hiding the introduction's area is the one
    // visible effect.
    skip.SkipOnboarding();
    EXPECT_FALSE(area.ActiveSelf());
    // Only x and y are taken over: the 7 given for z does not reach the marker, which stays at 0.
    skip.SetStartPosition({1.0f, 2.0f, 7.0f});
    EXPECT_EQ(start.GetTransform().Position(), (Vec3{1.0f, 2.0f, 0.0f}));
}

using LoadingTips = FlowFixture;

TEST_F(LoadingTips, TheWelcomeTextOnceThenRandomTipsOrTheNoTipsLine) {
    // Builds a new tips object for each call, as each loading screen would, and copies the shown
    // text before destroying it. The preferences live in rt and outlast the object, which is how a
    // later call knows that the welcome was already shown.
    auto show = [&](std::vector<std::string> phrases, std::string welcome) {
        SceneObject& o = rt.CreateObject("Tips");
        auto& text = o.AddComponent<Text>();
        auto& tips = o.AddComponent<LoadingScreenTips>();
        tips.tipText = &text;
        tips.phrases = std::move(phrases);
        tips.defaultTextAtStart = std::move(welcome);
        rt.Tick(kStep);
        std::string shown = text.text;
        rt.Destroy(o);
        rt.Tick(kStep);
        return shown;
    };
    EXPECT_EQ(show({"a", "b"}, "Welcome"), "Welcome");
    // The fallback "unset" would come back if the key had never been written, so this also proves
    // that the first showing stored something.
    EXPECT_EQ(rt.GetPrefs().GetString(LoadingScreenTips::PrefsKey, "unset"), "");
    // The choice is random, so the test accepts either phrase; ten rounds make a welcome that
    // comes back likely to be noticed.
    for (int i = 0; i < 10; ++i) {
        const std::string tip = show({"a", "b"}, "Welcome");
        EXPECT_TRUE(tip == "a" || tip == "b") << tip;
    }
    // With the welcome used up and no phrases to choose from, the fixed line is shown instead of
    // picking from an empty list.
    EXPECT_EQ(show({}, "Welcome"), "No tips available.");
}

// One attempt to rebind, with the expected result and, for a conflict, the action that already
// holds the key. The set member is a function pointer that defaults to the keyboard, so only pad
// cases name one.
struct RebindCase {
    const char* action;
    const char* key;
    RebindResult result;
    const char* holder;
    // The keyboard's bindings, or the pad's.
    const BindingSet& (*set)() = &KeyBindings::Set;
};

class Rebind : public ::testing::TestWithParam<RebindCase> {};

TEST_P(Rebind, StoresOnlyAFreeUsableKey) {
    Prefs prefs;
    const RebindCase& c = GetParam();
    const BindingSet& set = c.set();
    // Picks whichever set is not under test by comparing addresses, which relies on Set returning
    // the same object on each call.
    const BindingSet& other = &set == &KeyBindings::Set() ? PadBindings::Set() : KeyBindings::Set();
    std::string holder;
    // The Prefs are new, so the attempt is judged against the default bindings.
    EXPECT_EQ(set.Rebind(prefs, c.action, c.key, &holder), c.result);
    EXPECT_EQ(holder, c.holder);
    // Only a successful attempt may write; after any refusal the action's entry must not exist at
    // all, not even with its old key.
    if (c.result == RebindResult::Done)
        EXPECT_EQ(set.For(prefs, c.action), c.key);
    else
        EXPECT_FALSE(prefs.HasKey(set.PrefsKey(c.action)));
    EXPECT_FALSE(prefs.HasKey(other.PrefsKey(c.action))) << "the key and the pad button are separate settings";
}

// Space is Action's default, so Interact is refused and Action is reported as the holder. Reserved
// is for real keys that may not be assigned, such as W, while BadKey is for names that cannot be a
// key, such as an empty one or one with a line break.
INSTANTIATE_TEST_SUITE_P(
    KeyBindings, Rebind,
    ::testing::Values(RebindCase{"Interact", "F", RebindResult::Done, ""},
                      RebindCase{"Interact", "E", RebindResult::Done, ""},  // the key it has
                      RebindCase{"Interact", "Space", RebindResult::Conflict, "Action"},
                      RebindCase{"Run", "W", RebindResult::Reserved, ""},
                      RebindCase{"Run", "F7", RebindResult::Reserved, ""},
                      RebindCase{"Run", "", RebindResult::BadKey, ""},
                      RebindCase{"Run", "Tab\n", RebindResult::BadKey, ""},
                      RebindCase{"Fly", "G", RebindResult::UnknownAction, ""}));

// Holds the function itself, not its result, so listing the cases below calls nothing.
constexpr auto kPad = &PadBindings::Set;

// The same rules on pad names: Y and A are the defaults of Inventory and Interact. "E" is accepted
// for Interact in the keyboard cases but is a BadKey here, so each set judges names by its own
// list.
INSTANTIATE_TEST_SUITE_P(
    PadBindings, Rebind,
    ::testing::Values(RebindCase{"Interact", "Right Shoulder", RebindResult::Done, "", kPad},
                      RebindCase{"Run", "Right Trigger", RebindResult::Done, "", kPad},
                      RebindCase{"Crouch", "B", RebindResult::Done, "", kPad},  // the button it has
                      RebindCase{"Interact", "Y", RebindResult::Conflict, "Inventory", kPad},
                      RebindCase{"Pause", "A", RebindResult::Conflict, "Interact", kPad},
                      RebindCase{"Action", "D-pad Left", RebindResult::Reserved, "", kPad},
                      RebindCase{"Action", "Guide", RebindResult::Reserved, "", kPad},
                      RebindCase{"Action", "E", RebindResult::BadKey, "", kPad},  // a key, not a pad button
                      RebindCase{"Fly", "A", RebindResult::UnknownAction, "", kPad}));

TEST(PadBindingsFile, AHandEditedFileFallsBackToTheDefaultsAsKeysDo) {
    Prefs prefs;
    // Writing the strings directly goes around the checks in Rebind, so the bad values are stored
    // and have to be caught when they are read.
    prefs.SetString("PadBinding.Pause", "A");        // Interact's, and Interact comes first
    prefs.SetString("PadBinding.Crouch", "D-pad Up");  // movement
    prefs.SetString("PadBinding.Action", "Q");         // no pad button
    EXPECT_EQ(PadBindings::ButtonFor(prefs, "Pause"), "Start");
    EXPECT_EQ(PadBindings::ButtonFor(prefs, "Crouch"), "B");
    EXPECT_EQ(PadBindings::ButtonFor(prefs, "Action"), "X");
    // Looking up by button must agree with looking up by action: A leads to Interact alone, though
    // Pause's entry names it too.
    EXPECT_EQ(PadBindings::ActionFor(prefs, "A"), "Interact");
    EXPECT_EQ(PadBindings::ActionFor(prefs, "Back"), "");
    // Resetting removes the entries rather than writing the defaults into them.
    PadBindings::ResetAll(prefs);
    EXPECT_FALSE(prefs.HasKey("PadBinding.Pause"));
}

TEST(KeyBindingsFile, AHandEditedFileCannotPutTwoButtonsOnOneKeyOrOnAFixedOne) {
    Prefs prefs;
    prefs.SetString("Binding.Pause", "E");         // Interact's key, and Interact comes first
    prefs.SetString("Binding.Crouch", "A");        // movement
    // The literal is split because b, a and d are hex digits: written as one, they would be read
    // as part of the \x escape.
    prefs.SetString("Binding.Action", "\x01" "bad");  // no key name
    EXPECT_EQ(KeyBindings::KeyFor(prefs, "Interact"), "E");
    // Interact keeps E because it is considered first, and Pause falls back to its default instead
    // of sharing the key.
    EXPECT_EQ(KeyBindings::KeyFor(prefs, "Pause"), "Escape");
    EXPECT_EQ(KeyBindings::KeyFor(prefs, "Crouch"), "C");
    EXPECT_EQ(KeyBindings::KeyFor(prefs, "Action"), "Space");
    // The reverse look-up has to settle the clash the same way, or pressing E could trigger Pause.
    EXPECT_EQ(KeyBindings::ActionFor(prefs, "E"), "Interact");
    KeyBindings::ResetAll(prefs);
    EXPECT_FALSE(prefs.HasKey("Binding.Pause"));
}

// Sorting and view helpers.

TEST(SortingOrderByY, MinusTenthsOfAWorldUnitTruncatedTowardZero) {
    struct Case {
        float y;
        int order;
    };
    // The order is y times -10 with the fraction cut off: 1.25 gives -12.5 and then -12, where
    // rounding down would give -13. Likewise -0.35 gives 3.5 and then 3, and -0.05 gives 0.5 and
    // then 0.
    for (const Case c : {Case{1.25f, -12}, Case{2.5f, -25}, Case{-0.35f, 3}, Case{0.0f, 0}, Case{-0.05f, 0}})
        EXPECT_EQ(SortingOrderByY::OrderFor(c.y), c.order) << c.y;
    Runtime rt;
    SceneObject& o = rt.CreateObject("Crate");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    o.AddComponent<SortingOrderByY>();
    o.GetTransform().SetPosition({0.0f, 2.5f, 0.0f});
    // The component reads the transform during the tick, so the position set after it was added
    // still counts: 2.5 gives -25.
    rt.Tick(kStep);
    EXPECT_EQ(sprite.sortingOrder, -25);
}

TEST_F(FlowFixture, AHighlightFollowsThePlayersContactsUntilDisabledThenKeepsItsLook) {
    SceneObject& o = rt.CreateObject("Terminal");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    auto& lit = o.AddComponent<HighlightOnPlayerResponse2D>();
    auto& layer = o.AddComponent<SortingRendererOnPlayerResponse2D>();
    // The two materials are told apart by pointer, so empty ones are enough.
    auto on = std::make_shared<Material>();
    auto off = std::make_shared<Material>();
    lit.highlightMaterial = on;
    lit.defaultMaterial = off;
    int highlights = 0, defaults = 0;
    lit.OnHighLight.Add([&] { ++highlights; });
    lit.OnSetDefault.Add([&] { ++defaults; });
    // Both components share the base class that holds the mask, so one loop over base pointers
    // sets it for the two.
    for (PlayerResponse2D* r : std::initializer_list<PlayerResponse2D*>{&lit, &layer}) r->player = LayerMask::FromNames({"Player"});
    rt.Tick(kStep);

    lit.OnTriggerEnter2D(*other);
    EXPECT_EQ(highlights, 0) << "a crate is no player";
    lit.OnTriggerEnter2D(*body);
    // A second contact while already lit must not fire OnHighLight again; the count is checked as
    // 1 further down.
    lit.OnCollisionEnter2D(*second);  // collisions count like triggers
    layer.OnTriggerEnter2D(*body);
    EXPECT_EQ(sprite.sharedMaterial, on);
    EXPECT_EQ(sprite.sortingLayerName, "Unlit");
    lit.OnTriggerExit2D(*body);
    EXPECT_EQ(sprite.sharedMaterial, on) << "the player still touches it with its other collider";
    // The last contact ends here, and only now do the default material and OnSetDefault follow.
    lit.OnCollisionExit2D(*second);
    EXPECT_EQ(sprite.sharedMaterial, off);
    EXPECT_EQ(highlights, 1);
    EXPECT_EQ(defaults, 1);

    lit.OnTriggerEnter2D(*body);
    // Disabling comes while the player is still in contact, so the exit that follows would
    // normally restore the sorting layer.
    layer.DisableUse();
    layer.OnTriggerExit2D(*body);
    EXPECT_EQ(sprite.sortingLayerName, "Unlit") << "a disabled highlighter changed its look";
}

TEST_F(FlowFixture, ARoofHidesWhileThePlayerIsUnderIt) {
    SceneObject& o = rt.CreateObject("Roof");
    auto& tiles = o.AddComponent<TilemapRenderer>();
    o.AddComponent<TileMapViewBlocker>().player = LayerMask::FromNames({"Player"});
    auto* roof = o.GetComponent<TileMapViewBlocker>();
    rt.Tick(kStep);
    roof->OnTriggerEnter2D(*other);
    EXPECT_TRUE(tiles.Enabled());
    roof->OnTriggerEnter2D(*body);
    // Two contacts are open now, so the roof may return only after both have ended; showing it at
    // the first exit would cover a player still partly beneath.
    roof->OnTriggerEnter2D(*second);
    EXPECT_FALSE(tiles.Enabled());
    roof->OnTriggerExit2D(*body);
    EXPECT_FALSE(tiles.Enabled());
    roof->OnTriggerExit2D(*second);
    EXPECT_TRUE(tiles.Enabled());
}

TEST_F(FlowFixture, TheCameraLooksAheadTheWayLastMoved) {
    auto& input = player->GetObject().AddComponent<InputManager>();
    auto& rig = rt.CreateObject("Camera").AddComponent<CameraFollow>();
    auto& look = rt.CreateObject("LookAhead").AddComponent<Camera2DDistanceOffset>();
    look.virtualCamera = &rig;
    look.xOffset = 2.0f;
    look.yOffset = 1.0f;
    // The input has length 5, so its direction is (0.6, 0.8); multiplied by the offsets 2 and 1
    // that gives (1.2, 0.8). Without the normalizing, a harder push would move the view further.
    input.ForceMovement({3.0f, 4.0f});
    rt.Tick(kStep);
    EXPECT_NEAR(rig.trackedObjectOffset.x, 1.2f, 1e-4f);
    EXPECT_NEAR(rig.trackedObjectOffset.y, 0.8f, 1e-4f);
    // A zero input has no direction, so the last offset stays instead of snapping back to the
    // centre.
    input.ForceMovement({0.0f, 0.0f});
    rt.Tick(kStep);
    EXPECT_NEAR(rig.trackedObjectOffset.x, 1.2f, 1e-4f) << "a released stick moved the view";
}

TEST_F(FlowFixture, TheLevelMapOpensWithTheMarkerAndASpotWithoutOneIsGuarded) {
    auto& lonely = rt.CreateObject("WallMap").AddComponent<GameMapInteraction>();
    rt.Tick(kStep);
    lonely.ShowLevelMap();  // no map screen in the scene: nothing happens

    SceneObject& screen = rt.CreateObject("MapScreen");
    SceneObject& container = rt.CreateObject("Container");
    // Starts hidden, so finding it active later shows that the map was really opened.
    container.SetActive(false);
    auto& group = container.AddComponent<CanvasGroup>();
    auto& icon = rt.CreateObject("Icon").AddComponent<RectTransform>();
    auto& display = screen.AddComponent<GameMapUIDisplay>();
    display.MapContainer = &group;
    display.MyPositionIcon = &icon;
    int opened = 0;
    display.OnMapOpened.Add([&] { ++opened; });
    // A second spot is made once the screen exists, because the first one started without any.
    auto& spot = rt.CreateObject("WallMap2").AddComponent<GameMapInteraction>();
    spot.myPositionOnUIMap = {-64.0f, -12.0f};
    rt.Tick(kStep);
    // One call shows the container, moves the icon to this spot's own map position and fires
    // OnMapOpened once.
    spot.ShowLevelMap();
    EXPECT_TRUE(container.ActiveSelf());
    EXPECT_EQ(icon.anchoredPosition, (Vec2{-64.0f, -12.0f}));
    EXPECT_EQ(opened, 1);
    display.HideMap();
    EXPECT_FALSE(container.ActiveSelf());
}

TEST(LayerSettings, LayerTwoStopsCollidingWithItselfAndNegativeLayerIdsReadAsNone) {
    Runtime rt;
    // Confirms that layer 2 collides with itself by default, so the change below can only come
    // from the component.
    ASSERT_TRUE(PhysicsWorld::Of(rt).GetLayerCollision(2, 2));
    rt.CreateObject("Setup").AddComponent<SetPhysicsLayersMatrix>();
    // No tick has run since the component was added, so the matrix must already change on adding
    // it.
    EXPECT_FALSE(PhysicsWorld::Of(rt).GetLayerCollision(2, 2));
    EXPECT_TRUE(PhysicsWorld::Of(rt).GetLayerCollision(2, 3));
    // Any negative id is reported as -1, not just -1 itself, while 0 is a valid layer and passes
    // through.
    EXPECT_EQ(LayerEventSetting{-5}.GetLayerID(), -1);
    EXPECT_EQ(LayerEventSetting{0}.GetLayerID(), 0);
    EXPECT_EQ(LayerEventSetting{7}.GetLayerID(), 7);
}

}  // namespace
}  // namespace kep
