// Dying, retrying, reviving and pausing on the shipped StealthTest level, played through the input
// source with the same script reader and player as `kep play --headless`
// (content/scripts/death.txt: the player walks into the guard's sight and stays to be hit).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/SceneObject.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/Health.hpp"
#include "framework/character/InputManager.hpp"
#include "framework/managers/LevelManager.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/DeathScreenController.hpp"

#include "InputScript.hpp"
#include "ScriptPlayer.hpp"

namespace kep {
namespace {

// The fixture loads StealthTest into a fresh Runtime and advances it in steps of 1/60 s, so frame
// numbers in a script convert directly to game time. Play turns script text into a ScriptPlayer,
// and a tick hands that player the frame number before the runtime steps; Play therefore has to
// come before the first tick. The retry, revive and pause-over-death tests share one death script,
// the last two with its Retry line swapped for another action. The final suite runs without a
// script and only checks how the HUD is wired in the levels it names.
constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kDeathScript = "content/scripts/death.txt";
constexpr const char* kDeathPanel = "HUD/DeathScreen/Panel";

// The path is relative to the working directory. A file that cannot be opened gives an empty
// string rather than an error here.
std::string ReadFile(const char* path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a script without those that mention `drop`, plus `extra`.
std::string Edited(const std::string& text, const std::string& drop, const std::string& extra) {
    std::istringstream in(text);
    std::string out, line;
    // An empty drop has to be tested separately: find("") matches at position 0 of any line, so
    // without the test every line would be dropped. The newline that getline strips is put back,
    // which also lets extra start on its own line when the text does not end in one.
    while (std::getline(in, line))
        if (drop.empty() || line.find(drop) == std::string::npos) out += line + "\n";
    return out + extra;
}

class DeathAndPause : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureTypesRegistered();
        rt = std::make_unique<Runtime>(RuntimeOptions{1, ::testing::TempDir() + "kep-death"});
        // Scenes are registered before the load because LoadSceneNow looks the level up by name. A
        // failed assertion in SetUp keeps the test body from running.
        ASSERT_GT(RegisterContentScenes(rt->Scenes(), "content"), 0);
        ASSERT_TRUE(rt->Scenes().LoadSceneNow("StealthTest"));
    }

    void Play(const std::string& text) {
        std::string error;
        auto script = app::ParseInputScript(text, kDeathScript, error);
        ASSERT_TRUE(script) << error;
        input = std::make_unique<app::ScriptPlayer>(std::move(*script));
    }
    // One frame of the script.
    void Tick() {
        // The count goes up before the input is fed, so the first frame is 1, and the input for
        // frame N is applied before step N runs.
        ++frame;
        input->BeforeFrame(frame, *rt);
        rt->Tick(kStep);
    }
    // The argument is an absolute frame, not a number of frames, and it is included: afterwards
    // that frame's input and step are both done. A frame already passed makes this do nothing.
    void RunTo(long last) {
        while (frame < last) Tick();
    }

    // The lookup is made afresh on each call, since a reload replaces the player. A caller that
    // keeps the result must stop using it before the Retry click takes effect.
    [[nodiscard]] Health* PlayerHealth() const {
        SceneObject* p = rt->FindWithTag("Player");
        return p ? p->GetComponent<Health>() : nullptr;
    }
    [[nodiscard]] SceneObject* Guard() const { return rt->Find("Guard"); }
    // The brain sits on a child of the guard, not on the guard itself. A missing guard, child or
    // component gives null.
    [[nodiscard]] AIBrain* GuardBrain() const {
        SceneObject* g = Guard();
        SceneObject* b = g ? g->FindChild("Brain") : nullptr;
        return b ? b->GetComponent<AIBrain>() : nullptr;
    }
    // A panel that cannot be found counts as not shown, so a false answer alone does not prove
    // that the HUD has a death screen.
    [[nodiscard]] bool DeathScreenShown() const {
        SceneObject* panel = rt->Find(kDeathPanel);
        return panel && panel->ActiveInHierarchy();
    }

    // Members are destroyed in reverse order, so the script player goes before the runtime it is
    // fed with.
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<app::ScriptPlayer> input;
    long frame = 0;
};

constexpr long kDeathShotFrame = 1230;  // the script's "shot death"
constexpr long kClickFrame = 1240;      // its click on Retry
// The retry test ends here, 1420 - 1240 = 180 frames or 3 s after the click, which leaves time for
// the reload and for the guard to take up its patrol.
constexpr long kQuitFrame = 1420;

TEST_F(DeathAndPause, CaughtAndKilledThenRetryBringsTheLevelBack) {
    Play(ReadFile(kDeathScript));
    Health* health = PlayerHealth();
    ASSERT_NE(health, nullptr);
    SceneObject* oldPlayer = rt->FindWithTag("Player");
    long died = -1, shown = -1;
    Vec2 guardAtDeath;
    // The loop stops after frame 1239, one short of the click, so the old player, guard and health
    // still exist for the checks that follow.
    while (frame < kClickFrame - 1) {
        Tick();
        // Only the first dead frame is recorded. The guard's position is taken in that same frame,
        // so any later step it takes shows up in the comparison below.
        if (died < 0 && health->IsDead()) {
            died = frame;
            guardAtDeath = Guard()->GetTransform().Position().xy();
        }
        if (shown < 0 && DeathScreenShown()) shown = frame;
    }
    ASSERT_GT(died, 0) << "the guard never killed the player";
    // The level manager's delay (1 s) before the screen, and the screen up by the script's shot.
    EXPECT_NEAR(static_cast<double>(shown - died), 60.0, 1.0);
    // This alone would pass if the screen never came up, with shown still at -1. The check above
    // catches that case, because shown - died is then negative and nowhere near 60.
    EXPECT_LT(shown, kDeathShotFrame);
    // Nothing moves against a dead player: the guard stands where it was when the player fell.
    EXPECT_LT(Distance(Guard()->GetTransform().Position().xy(), guardAtDeath), 0.01f);
    EXPECT_FLOAT_EQ(health->CurrentHealth, 0.0f);

    // Kept only for comparing addresses. The reload replaces the object, so it must not be
    // dereferenced in or after the loop.
    SceneObject* oldGuard = Guard();
    Vec2 guardOnReload{-100.0f, -100.0f};
    while (frame < kQuitFrame) {
        Tick();
        SceneObject* guard = Guard();
        // The position is taken on the first frame that has a new guard. The starting x of -100
        // marks it as not yet taken, and the test against -50 stops later frames from overwriting
        // it once the guard has walked away from its start.
        if (guard && guard != oldGuard && guardOnReload.x < -50.0f) guardOnReload = guard->GetTransform().Position().xy();
    }
    EXPECT_EQ(rt->Scenes().ActiveSceneName(), "StealthTest");
    SceneObject* player = rt->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player, oldPlayer);
    Health* fresh = PlayerHealth();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsDead());
    EXPECT_FLOAT_EQ(fresh->CurrentHealth, fresh->MaximumHealth);
    EXPECT_FALSE(DeathScreenShown());
    // Back where the level puts them: the player at its start, the guard patrolling its room.
    EXPECT_LT(Distance(player->GetTransform().Position().xy(), Vec2{2.5f, 2.5f}), 0.5f);
    ASSERT_NE(GuardBrain(), nullptr);
    EXPECT_EQ(GuardBrain()->CurrentStateName(), "Patrol");
    EXPECT_LT(Distance(guardOnReload, Vec2{7.5f, 8.5f}), 0.1f);
}

struct ReviveCase {
    float reviveHealth;
    float expected;
};

// DeathAndPause already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class Revive : public DeathAndPause, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(Revive, GetsUpWithTheReviveHealthAndAMomentOfInvincibility) {
    SceneObject* screen = rt->Find("HUD/DeathScreen");
    ASSERT_NE(screen, nullptr);
    auto* controller = screen->GetComponent<DeathScreenController>();
    ASSERT_NE(controller, nullptr);
    controller->ReviveHealth = GetParam().reviveHealth;
    // The Revive click takes the frame of the removed Retry click. No reload happens in this test,
    // so the health and controller pointers stay usable to the end.
    Play(Edited(ReadFile(kDeathScript), "Retry",
                std::to_string(kClickFrame) + " click HUD/DeathScreen/Panel/Revive\n"));
    Health* health = PlayerHealth();
    ASSERT_NE(health, nullptr);
    RunTo(kClickFrame);
    ASSERT_FALSE(health->IsDead());
    EXPECT_FLOAT_EQ(health->CurrentHealth, GetParam().expected);
    EXPECT_FALSE(DeathScreenShown());
    EXPECT_EQ(rt->FindWithTag("Player")->GetComponent<Character>()->ConditionState.CurrentState(),
              ConditionStates::Normal);

    // The guard is still on top of the player and strikes again, but not within the invincibility.
    const long invincibleFrames = static_cast<long>(controller->ReviveInvincibility * 60.0f);
    // The loop ends two frames early so that it does not depend on the exact frame on which the
    // protection runs out. A setting of 2 s, for example, gives 120 frames, of which 118 are
    // checked.
    for (long f = 0; f < invincibleFrames - 2; ++f) {
        Tick();
        ASSERT_FLOAT_EQ(health->CurrentHealth, GetParam().expected) << "hit " << f << " frames after the revive";
    }
    // Counted from the click, not from the current frame: 120 frames, or 2 s, past the end of the
    // invincibility for the guard to land a blow.
    RunTo(kClickFrame + invincibleFrames + 120);
    EXPECT_FALSE(health->Invulnerable);
    EXPECT_LT(health->CurrentHealth, GetParam().expected) << "the guard moves and strikes again after it";
}

INSTANTIATE_TEST_SUITE_P(ReviveHealth, Revive,
                         ::testing::Values(ReviveCase{0.0f, 10.0f},    // unset: the start health
                                           ReviveCase{4.0f, 4.0f},     // designer-set
                                           ReviveCase{25.0f, 10.0f}));  // never above the maximum

TEST_F(DeathAndPause, PauseFreezesTheWorldUntilResumedAndQuitGoesToTheStartScreen) {
    Play(ReadFile("content/scripts/pause.txt"));
    SceneObject* player = rt->FindWithTag("Player");
    // The lookup alone tells open from closed: the checks below expect Find to give null for the
    // panel while the menu is closed.
    auto paused = [&] { return rt->Find("HUD/PauseMenu/Panel") != nullptr; };
    auto where = [](SceneObject* o) { return o->GetTransform().Position().xy(); };

    // Each pause of the script: from the frame after the press or click to the frame of the resume.
    struct Span {
        long from, to;
    };
    // The first span is checked at frames 60, 149 and 160, the second at 200, 229 and 240: just
    // after the pause, on the last paused frame, and ten frames after the resume.
    for (const Span span : {Span{60, 150}, Span{200, 230}}) {
        RunTo(span.from);
        ASSERT_TRUE(paused()) << "frame " << frame;
        EXPECT_EQ(rt->GetTime().timeScale, 0.0f);
        EXPECT_FALSE(player->GetComponent<InputManager>()->InputDetectionActive) << "buttons reach the game behind the menu";
        const Vec2 guard = where(Guard()), me = where(player);
        const double time = rt->GetTime().time;
        RunTo(span.to - 1);
        EXPECT_TRUE(paused());
        // Positions and time are compared exactly. With a time scale of 0 nothing should advance
        // even by a rounding error.
        EXPECT_EQ(where(Guard()), guard) << "the guard moved while paused";
        EXPECT_EQ(where(player), me) << "the player moved while paused";
        EXPECT_EQ(rt->GetTime().time, time);
        RunTo(span.to + 10);
        EXPECT_FALSE(paused()) << "frame " << frame;
        EXPECT_EQ(rt->GetTime().timeScale, 1.0f);
        EXPECT_TRUE(player->GetComponent<InputManager>()->InputDetectionActive);
        EXPECT_GT(rt->GetTime().time, time);
        // This needs the script to be moving the player within ten frames of the resume.
        EXPECT_NE(where(player), me) << "the player did not move again";
    }

    RunTo(400);
    EXPECT_EQ(rt->Scenes().ActiveSceneName(), "StartScreen");
    // A time scale of 0 carried over from the pause menu would leave the next scene frozen.
    EXPECT_EQ(rt->GetTime().timeScale, 1.0f);
}

TEST_F(DeathAndPause, NoPauseOverTheDeathScreen) {
    // The pause press comes on frame 1240, when the death screen is already up, and the checks
    // follow five frames later.
    Play(Edited(ReadFile(kDeathScript), "Retry", std::to_string(kClickFrame) + " press Pause\n"));
    RunTo(kClickFrame + 5);
    EXPECT_TRUE(DeathScreenShown());
    EXPECT_EQ(rt->Find("HUD/PauseMenu/Panel"), nullptr);
    EXPECT_EQ(rt->GetTime().timeScale, 1.0f);
}

// Every shipped level with a player gets both screens from its HUD.
class EveryLevel : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryLevel, HasTheDeathScreenAndThePauseMenu) {
    EnsureTypesRegistered();
    Runtime rt(RuntimeOptions{1, ::testing::TempDir() + "kep-levels"});
    ASSERT_GT(RegisterContentScenes(rt.Scenes(), "content"), 0);
    ASSERT_TRUE(rt.Scenes().LoadSceneNow(GetParam()));
    // A few frames run first, so that objects which finish their setup in their first updates are
    // ready to be looked up.
    for (int i = 0; i < 3; ++i) rt.Tick(kStep);
    LevelManager* level = LevelManager::Current();
    ASSERT_NE(level, nullptr);
    SceneObject* screen = rt.Find("HUD/DeathScreen");
    ASSERT_NE(screen, nullptr);
    // The level manager has to hold the Panel child, not its parent. The parent carries the
    // controller and must be there before the panel is shown.
    EXPECT_EQ(level->DeathScreen.Get(), screen->FindChild("Panel"));
    EXPECT_NE(rt.Find("HUD/PauseMenu"), nullptr);
    EXPECT_NE(rt.Find("HUD/PauseButton"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryLevel,
                         ::testing::Values("Level1", "Level2", "StealthTest", "SecurityWing", "FacilityExit"));

}  // namespace
}  // namespace kep
