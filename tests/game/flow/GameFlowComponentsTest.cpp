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
#include "game/flow/KepEndTransition.hpp"
#include "game/flow/KeyBindings.hpp"
#include "game/flow/LoadingScreenTips.hpp"
#include "game/flow/OnboardingController.hpp"
#include "game/flow/PauseAtInitialGame.hpp"
#include "game/flow/RestrictedAreaChecker.hpp"
#include "physics/CircleCollider2D.hpp"
#include "ui/Text.hpp"

namespace kep {
namespace {

constexpr float kStep = 1.0f / 50.0f;

class FlowFixture : public testing::PersistenceFixture {
  protected:
    FlowFixture() {
        gm = &rt.CreateObject("GameManager").AddComponent<KepGameManager>();
        // An enemy placed before the player: "the first character found" would be it.
        enemy = &rt.CreateObject("Enemy").AddComponent<Character>();
        SceneObject& p = rt.CreateObject("Player");
        p.SetTag("Player");
        p.SetLayer(Layers::NameToLayer("Player"));
        player = &p.AddComponent<Character>();
        health = &p.AddComponent<Health>();
        body = &p.AddComponent<CircleCollider2D>();
        second = &p.AddComponent<CircleCollider2D>();
        SceneObject& o = rt.CreateObject("Crate");
        other = &o.AddComponent<CircleCollider2D>();
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kStep) rt.Tick(kStep);
    }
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
    Run(4.9f);
    EXPECT_FALSE(Flag());
    Run(0.1f);

    EXPECT_TRUE(Flag());
    // Leaving and coming back counts from zero again.
    area.OnTriggerExit2D(*body);
    EXPECT_FALSE(Flag());
    area.OnTriggerEnter2D(*body);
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
    a.OnTriggerEnter2D(*second);
    b.OnTriggerEnter2D(*body);
    Run(5.0f);
    ASSERT_TRUE(Flag());
    a.OnTriggerExit2D(*second);
    EXPECT_TRUE(a.PlayerInside()) << "one of the player's colliders is still in A";
    EXPECT_TRUE(Flag());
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
    rt.Tick(kStep);
    EXPECT_FALSE(Flag());
    Run(6.0f);
    EXPECT_FALSE(Flag()) << "a dead player lying in the area counted on";
    health->Revive();
    Run(5.0f);
    EXPECT_TRUE(Flag());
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
    end.popupDelay = 0.0f;
    int now = 0, delayed = 0;
    end.OnGameEnd.Add([&] { ++now; });
    end.OnGameEndDelayed.Add([&] { ++delayed; });
    rt.Tick(kStep);

    end.ActivateTransition();
    EXPECT_EQ(end.Player(), player) << "the end sequence took another character for the player";
    EXPECT_EQ(now, 1);
    EXPECT_EQ(delayed, 0) << "a zero delay still follows OnGameEnd";
    EXPECT_TRUE(enemy->IsFrozenBy(FreezeReasons::Ending)) << "enemies strike on during the sequence";
    rt.Tick(kStep);
    EXPECT_EQ(delayed, 1);
    end.ActivateTransition();
    for (int i = 0; i < 5; ++i) rt.Tick(kStep);
    EXPECT_EQ(now, 1);
    EXPECT_EQ(delayed, 1) << "a second activation ran the ending again";
}

TEST_F(EndTransition, WithoutAPlayerTheCameraAndActionsStillRun) {
    rt.Destroy(player->GetObject());
    rt.Tick(kStep);
    auto& end = rt.CreateObject("Ending").AddComponent<KepEndTransition>();
    int now = 0;
    end.OnGameEnd.Add([&] { ++now; });
    rt.Tick(kStep);
    end.ActivateTransition();
    EXPECT_EQ(end.Player(), nullptr);
    EXPECT_EQ(now, 1);
    EXPECT_NE(enemy->ConditionState.CurrentState(), ConditionStates::Paused) << "an enemy was taken for the player";
}

class FirstPlayPause : public FlowFixture {
  protected:
    FirstPlayPause() {
        level = &rt.CreateObject("LevelManager").AddComponent<KepLevelManager>();
        level->UseLevelBounds = false;
        level->EnemyCharacters.push_back(Ref<Character>(enemy));
    }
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
    pause.UnPause();
    EXPECT_FALSE(enemy->IsFrozenBy(FreezeReasons::FirstPlayPause));
    EXPECT_TRUE(pause.Initialized());
    GameEvent::Trigger("Save");
    // The next start of the level loads the flag and leaves the enemies moving.
    rt.Destroy(pause.GetObject());
    rt.Tick(kStep);
    PauseAtInitialGame& again = AddPause(true);
    EXPECT_TRUE(again.Initialized());
    EXPECT_EQ(paused, 1);
    EXPECT_FALSE(enemy->IsFrozenBy(FreezeReasons::FirstPlayPause));
    // A new game forgets it.
    GameEvent::Trigger("Reset");
    EXPECT_FALSE(again.Initialized());
}

TEST_F(FirstPlayPause, WithoutFreezeEnemiesNothingFreezesYetTheReleaseIsRemembered) {
    PauseAtInitialGame& pause = AddPause(false);
    EXPECT_EQ(paused, 1);
    EXPECT_FALSE(enemy->IsFrozenBy(FreezeReasons::FirstPlayPause));
    pause.UnPause();
    EXPECT_TRUE(pause.Initialized());
}

TEST_F(FirstPlayPause, TheEndOfADialogueDoesNotReleaseIt) {
    AddPause(true);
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
    skip.SkipOnboarding();
    EXPECT_FALSE(area.ActiveSelf());
    skip.SetStartPosition({1.0f, 2.0f, 7.0f});
    EXPECT_EQ(start.GetTransform().Position(), (Vec3{1.0f, 2.0f, 0.0f}));
}

using LoadingTips = FlowFixture;

TEST_F(LoadingTips, TheWelcomeTextOnceThenRandomTipsOrTheNoTipsLine) {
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
    EXPECT_EQ(rt.GetPrefs().GetString(LoadingScreenTips::PrefsKey, "unset"), "");
    for (int i = 0; i < 10; ++i) {
        const std::string tip = show({"a", "b"}, "Welcome");
        EXPECT_TRUE(tip == "a" || tip == "b") << tip;
    }
    EXPECT_EQ(show({}, "Welcome"), "No tips available.");
}

struct RebindCase {
    const char* action;
    const char* key;
    RebindResult result;
    const char* holder;
};

class Rebind : public ::testing::TestWithParam<RebindCase> {};

TEST_P(Rebind, StoresOnlyAFreeUsableKey) {
    Prefs prefs;
    const RebindCase& c = GetParam();
    std::string holder;
    EXPECT_EQ(KeyBindings::Rebind(prefs, c.action, c.key, &holder), c.result);
    EXPECT_EQ(holder, c.holder);
    if (c.result == RebindResult::Done)
        EXPECT_EQ(KeyBindings::KeyFor(prefs, c.action), c.key);
    else
        EXPECT_FALSE(prefs.HasKey(KeyBindings::PrefsKey(c.action)));
}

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

TEST(KeyBindingsFile, AHandEditedFileCannotPutTwoButtonsOnOneKeyOrOnAFixedOne) {
    Prefs prefs;
    prefs.SetString("Binding.Pause", "E");         // Interact's key, and Interact comes first
    prefs.SetString("Binding.Crouch", "A");        // movement
    prefs.SetString("Binding.Action", "\x01" "bad");  // no key name
    EXPECT_EQ(KeyBindings::KeyFor(prefs, "Interact"), "E");
    EXPECT_EQ(KeyBindings::KeyFor(prefs, "Pause"), "Escape");
    EXPECT_EQ(KeyBindings::KeyFor(prefs, "Crouch"), "C");
    EXPECT_EQ(KeyBindings::KeyFor(prefs, "Action"), "Space");
    EXPECT_EQ(KeyBindings::ActionFor(prefs, "E"), "Interact");
    KeyBindings::ResetAll(prefs);
    EXPECT_FALSE(prefs.HasKey("Binding.Pause"));
}

}  // namespace
}  // namespace kep
