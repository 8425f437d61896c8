// The storeroom's sentry and the workshop's wanderer, played through the input source only (axes and
// buttons): each notices the player and gives chase, loses it to a locker, searches and goes back to
// its post or its rounds; the sentry is also lured by the crate behind the shelf, and sneaked past
// while it looks the other way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/MathUtil.hpp"
#include "engine/SceneManager.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "game/player/CharacterHideAbility.hpp"
#include "inventory/Inventory.hpp"
#include "InputScript.hpp"
#include "ScriptPlayer.hpp"
#include "ShippedGameFixture.hpp"

namespace kep {
namespace {

class CreaturesScenario : public ShippedGameFixture {
  protected:
    CreaturesScenario() : ShippedGameFixture("kep-creatures-scenario") {}

    // Opens the level and watches the creature's brain (on its Brain child).
    void Open(const char* scene, const char* creaturePath, int settle = 40) {
        ASSERT_TRUE(rt->Scenes().LoadSceneNow(scene));
        Run(settle);  // the intro fade
        creature = rt->Find(creaturePath);
        ASSERT_NE(creature, nullptr) << creaturePath;
        SceneObject* brainObject = creature->FindChild("Brain");
        ASSERT_NE(brainObject, nullptr);
        brain = brainObject->GetComponent<AIBrain>();
        ASSERT_NE(brain, nullptr);
        brain->AddStateChangeListener([this](const std::string&, const std::string& to) { states.push_back(to); });
        if (settle == 0) return;  // the level spawns its player in the first frame
        hide = rt->FindWithTag("Player")->GetComponent<CharacterHideAbility>();
        ASSERT_NE(hide, nullptr);
    }
    // Runs until `done` or `frames` have passed; whether it came true.
    bool RunUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Run(1);
        }
        return done();
    }
    // WalkTo at a run (the chaser walks).
    void RunTo(float x, float y, bool xFirst = true) {
        rt->Input().SetButton("Run", true);
        WalkTo(x, y, xFirst);
        rt->Input().SetButton("Run", false);
        Run(1);
    }
    bool InState(const char* name) const { return brain->CurrentStateName() == name; }
    [[nodiscard]] Vec2 CreatureAt() const { return creature->GetTransform().Position().xy(); }
    // Whether `wanted` appears in the states entered since `from`, in that order (others between).
    [[nodiscard]] bool EnteredInOrder(std::size_t from, const std::vector<std::string>& wanted) const {
        std::size_t w = 0;
        for (std::size_t i = from; i < states.size() && w < wanted.size(); ++i)
            if (states[i] == wanted[w]) ++w;
        return w == wanted.size();
    }
    [[nodiscard]] std::string Seen() const {
        std::string out;
        for (const std::string& s : states) out += s + " ";
        return out;
    }

    SceneObject* creature = nullptr;
    AIBrain* brain = nullptr;
    CharacterHideAbility* hide = nullptr;
    std::vector<std::string> states;
};

constexpr Vec2 kSentryPost{16.5f, 0.5f};

TEST_F(CreaturesScenario, SentryTurnsOnItsPostSeesThePlayerLosesItToTheLockerAndGoesBack) {
    ASSERT_NO_FATAL_FAILURE(Open("Storeroom", "BackHall/Sentry"));
    auto* orientation = creature->GetComponent<CharacterOrientation2D>();
    ASSERT_NE(orientation, nullptr);
    // It stands and turns on its post: west to the doorway, then north, then west again.
    EXPECT_EQ(orientation->CurrentFacingDirection(), FacingDirections::West);
    ASSERT_TRUE(RunUntil([&] { return orientation->CurrentFacingDirection() == FacingDirections::North; }, 300));
    ASSERT_TRUE(RunUntil([&] { return orientation->CurrentFacingDirection() == FacingDirections::West; }, 200));
    EXPECT_LE(Distance(CreatureAt(), kSentryPost), 0.3f) << "turned on the spot";
    EXPECT_TRUE(InState("AtPost"));

    WalkTo(0.0f, 0.2f, false);  // up the aisle room and east through the doorway, above the shelf
    WalkTo(10.5f, 0.2f);
    ASSERT_TRUE(RunUntil([&] { return InState("Chase") || InState("Attack"); }, 400))
        << "never noticed the player; states: " << Seen();
    const std::size_t chased = states.size() - 1;
    SceneObject* lamp = rt->Find("Aisle/IntruderLamp/Lit");
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->ActiveSelf()) << "the aisle room's lamp hears of the chase over the event bus";

    // A hidden player in plain sight is no hidden player: away out of the doorway first, round the
    // wall to the aisle room's locker.
    RunTo(6.0f, 0.2f);
    RunTo(6.0f, 2.3f);
    Press("Interact");
    ASSERT_TRUE(hide->isHidden) << "in the locker; player at " << PlayerAt().x << "," << PlayerAt().y << " sentry at "
                                << CreatureAt().x << "," << CreatureAt().y << " states " << Seen();
    ASSERT_TRUE(RunUntil([&] { return states.size() > chased + 2 && InState("AtPost"); }, 1500))
        << "states: " << Seen();
    EXPECT_TRUE(EnteredInOrder(chased, {"Trace", "Scan", "ReturnToPost", "AtPost"})) << Seen();
    EXPECT_LE(Distance(CreatureAt(), kSentryPost), 1.2f);
    EXPECT_TRUE(hide->isHidden) << "never found";
    EXPECT_FALSE(lamp->ActiveSelf()) << "dark again once it gave up";
    Run(10);
    EXPECT_EQ(orientation->CurrentFacingDirection(), FacingDirections::West) << "faces the doorway again";
}

TEST_F(CreaturesScenario, SentryLuredByTheCrateBehindTheShelfSearchesItAndGoesBack) {
    ASSERT_NO_FATAL_FAILURE(Open("Storeroom", "BackHall/Sentry"));
    WalkTo(0.0f, -0.5f, false);
    WalkTo(8.5f, -0.5f);         // just inside the doorway, out of its reach
    WalkTo(8.5f, -3.3f, false);  // down the west wall behind the shelf
    WalkTo(10.2f, -3.3f);
    EXPECT_TRUE(InState("AtPost")) << "not seen on the way: " << Seen();
    rt->Input().SetAxis("Horizontal", 1);  // bump the crate
    Run(12);
    rt->Input().SetAxis("Horizontal", 0);
    ASSERT_TRUE(RunUntil([&] { return InState("Listen") || InState("Investigate"); }, 60))
        << "never heard the crate; states: " << Seen();

    WalkTo(9.5f, -2.7f, false);  // into the locker
    WalkTo(9.5f, -2.7f);
    Press("Interact");
    ASSERT_TRUE(hide->isHidden);
    ASSERT_TRUE(RunUntil([&] { return InState("Scan"); }, 600)) << "never came to look; states: " << Seen();
    EXPECT_LE(Distance(CreatureAt(), {11.5f, -3.3f}), 2.5f) << "searches at the crate";
    ASSERT_TRUE(RunUntil([&] { return InState("AtPost"); }, 1200)) << "states: " << Seen();
    EXPECT_TRUE(EnteredInOrder(0, {"Listen", "Investigate", "Scan", "ReturnToPost", "AtPost"})) << Seen();
    EXPECT_EQ(std::count(states.begin(), states.end(), "Chase"), 0) << "never saw the player: " << Seen();
    EXPECT_FALSE(rt->Find("Aisle/IntruderLamp")->FindChild("Lit")->ActiveSelf()) << "no chase, no lamp";
    EXPECT_LE(Distance(CreatureAt(), kSentryPost), 1.2f);
}

TEST_F(CreaturesScenario, WandererRoamsTheStoreSeesThePlayerLosesItToTheLockerAndWandersOn) {
    ASSERT_NO_FATAL_FAILURE(Open("Workshop", "PartsStore/Wanderer"));
    // On its rounds: it leaves its corner for another.
    const Vec2 start = CreatureAt();
    ASSERT_TRUE(RunUntil([&] { return Distance(CreatureAt(), start) > 3.0f; }, 600));
    EXPECT_TRUE(InState("Wander"));

    WalkTo(5.0f, -2.5f);  // east along the workshop's south side, north up its east part
    WalkTo(5.0f, 4.0f, false);
    WalkTo(10.5f, 4.0f);  // through the doorway into the store
    WalkTo(14.5f, 2.8f);  // and out along the rack, in view of its rounds
    ASSERT_TRUE(RunUntil([&] { return InState("Chase") || InState("Attack"); }, 1500))
        << "never noticed the player; states: " << Seen();
    const std::size_t chased = states.size() - 1;

    RunTo(9.5f, 4.0f, false);  // back out of the doorway, round the corner to the workshop's locker
    RunTo(7.5f, 4.0f);
    RunTo(7.5f, -0.7f, false);
    RunTo(8.5f, -0.7f);
    Press("Interact");
    ASSERT_TRUE(hide->isHidden) << "in the locker; player at " << PlayerAt().x << "," << PlayerAt().y << " wanderer at "
                                << CreatureAt().x << "," << CreatureAt().y << " states " << Seen();
    ASSERT_TRUE(RunUntil([&] { return states.size() > chased + 2 && InState("Wander"); }, 1500))
        << "states: " << Seen();
    EXPECT_TRUE(EnteredInOrder(chased, {"Trace", "Scan", "Wander"})) << Seen();
    const Vec2 searched = CreatureAt();
    ASSERT_TRUE(RunUntil([&] { return Distance(CreatureAt(), searched) > 3.0f; }, 900)) << "wanders on";
    EXPECT_TRUE(hide->isHidden) << "never found";
}


TEST_F(CreaturesScenario, SentrySneakedPastWhileItLooksNorthToTheMedkitInTheDarkCorner) {
    ASSERT_NO_FATAL_FAILURE(Open("Storeroom", "BackHall/Sentry"));
    auto* orientation = creature->GetComponent<CharacterOrientation2D>();
    ASSERT_NE(orientation, nullptr);
    Inventory* bag = Inventory::Find(*rt, "MainInventory", "Player1");
    ASSERT_NE(bag, nullptr);
    WalkTo(0.0f, 0.2f, false);
    WalkTo(8.3f, 0.2f);  // in the doorway: out of its reach
    // Wait for it to look away: once it has faced the doorway, the next turn north.
    ASSERT_TRUE(RunUntil([&] { return orientation->CurrentFacingDirection() == FacingDirections::West; }, 400));
    ASSERT_TRUE(RunUntil([&] { return orientation->CurrentFacingDirection() == FacingDirections::North; }, 400));
    WalkTo(15.0f, 0.2f);         // behind its shoulder, north of the shelf
    WalkTo(15.0f, -3.5f, false);  // down the shelf's east side
    WalkTo(20.5f, -3.5f);        // along the south wall
    WalkTo(20.0f, 3.0f, false);  // and up the east wall into the dark corner
    EXPECT_EQ(bag->QuantityOf("Medkit"), 1) << "the medkit it guards";
    EXPECT_EQ(std::count(states.begin(), states.end(), "Chase"), 0) << "never seen: " << Seen();
    EXPECT_TRUE(InState("AtPost"));
}

// The shipped scripts for each creature (the shots a designer looks at): played as `kep play
// --headless` plays them, one 1/60 s step a frame, they go through the loop the tests above check.
struct ScriptCase {
    const char* script;
    const char* scene;
    const char* creature;
    std::vector<std::string> loop;  // states entered in this order (others between)
};

class CreatureScripts : public CreaturesScenario, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(CreatureScripts, PlayTheLoopToTheEnd) {
    const ScriptCase& c = GetParam();
    std::string error;
    auto script = app::LoadInputScript(c.script, error);
    ASSERT_TRUE(script) << error;
    app::ScriptPlayer input(std::move(*script));
    ASSERT_NO_FATAL_FAILURE(Open(c.scene, c.creature, 0));  // as `kep play --scene` starts it
    std::vector<std::string> log;
    long f = 1;
    brain->AddStateChangeListener([&](const std::string&, const std::string& to) {
        log.push_back(std::to_string(f) + " " + to);
    });
    for (; f <= 4000 && !input.QuitAfter(f - 1); ++f) {
        input.BeforeFrame(f, *rt);
        rt->Tick(1.0f / 60.0f);
    }
    ASSERT_LT(f, 4000) << "the script quits";
    std::string seen;
    for (const std::string& l : log) seen += l + "; ";
    EXPECT_TRUE(EnteredInOrder(0, c.loop)) << seen;
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, CreatureScripts,
    ::testing::Values(ScriptCase{"content/scripts/sentry.txt", "Storeroom", "BackHall/Sentry",
                                 {"Chase", "Trace", "Scan", "ReturnToPost", "AtPost", "Listen", "Investigate", "Scan"}},
                      ScriptCase{"content/scripts/wanderer.txt", "Workshop", "PartsStore/Wanderer",
                                 {"Chase", "Trace", "Scan", "Wander"}}),
    [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace kep
