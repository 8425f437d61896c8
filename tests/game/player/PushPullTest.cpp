// Grabbing, moving and letting go of a block with the shipped Player: half walking pace and no
// running or turning while held, the block frozen and the path graph rescanned on release, and the
// cases where interact must do nothing.
#include <gtest/gtest.h>

#include "framework/character/Character.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "framework/character/CharacterRotation2D.hpp"
#include "framework/character/CharacterRun.hpp"
#include "framework/character/Health.hpp"
#include "game/noise/NoiseTestSupport.hpp"
#include "game/player/CharacterPushPullObject2D.hpp"
#include "pathfinding/GridData.hpp"
#include "pathfinding/PathfindingService.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep {
namespace {

// The player stands west of a kinematic block; a second, body-less block lies north of it.
constexpr const char* kPushScene = R"({ "objects": [
  { "name": "Graphs", "components": [ { "type": "PathfindingGraphs", "graphs": [
      { "center": [0, 0], "width": 20, "depth": 20, "nodeSize": 1, "obstacleMask": ["Pushables"] } ] } ] },
  { "name": "Block", "layer": "Pushables", "position": [2, 0.5],
    "components": [ { "type": "Rigidbody2D", "bodyType": "Kinematic" },
                    { "type": "BoxCollider2D", "size": [0.9, 0.9] } ] },
  { "name": "Bodiless", "layer": "Pushables", "position": [1, 4.5],
    "components": [ { "type": "BoxCollider2D", "size": [0.9, 0.9] } ] },
  { "prefab": "Player", "name": "Player", "position": [0.8, 0.5] }
] })";

// Puts the shipped player beside a kinematic block, already facing it, so that one interact press
// grabs and the next lets go. Tests steer by input axes and check three things that must agree:
// the block's body, the player's movement and permissions, and the path graph. Members are public
// because the case table reaches them through a fixture reference.
class PushPullTest : public test::GameSceneTest {
  public:
    void SetUp() override {
        // Comes before loading, since the scene names this prefab.
        CopyPrefab("Player");
        ASSERT_TRUE(LoadScene("Push", kPushScene));
        player = &Find("Player");
        push = player->GetComponent<CharacterPushPullObject2D>();
        movement = player->GetComponent<CharacterMovement>();
        ASSERT_NE(push, nullptr);
        block = &Get<Rigidbody2D>("Block");
        // Without worker threads the graph doesn't depend on background timing, so Walkable() can
        // be asked straight after a release.
        PathfindingService::Instance(rt).Configure({.workerThreads = 0});
        Tick(2);
        // Interact grabs only what the character faces, so it is turned east towards the block.
        Face(1, 0);
    }
    // A short step along (x, y) so the controller faces that way.
    void Face(float x, float y) {
        rt.Input().SetAxis("Horizontal", x);
        rt.Input().SetAxis("Vertical", y);
        Tick(1);
        rt.Input().SetAxis("Horizontal", 0);
        rt.Input().SetAxis("Vertical", 0);
        // Frames with the axes at zero, so the character has come to rest before a test goes on.
        Tick(3);
    }
    // The frame with the button up separates presses, so two calls make a grab and a release.
    void PressInteract() {
        rt.Input().SetButton("Interact", true);
        Tick();
        rt.Input().SetButton("Interact", false);
        Tick();
    }
    [[nodiscard]] bool Walkable(Vec2 at) {
        // Takes a new snapshot on each call, so the answer reflects the latest scan and not one
        // held from earlier.
        auto grid = PathfindingService::Instance(rt).FirstGridGraph()->Snapshot();
        const GridPoint p = grid->WorldToGrid(at);
        return grid->Walkable(p.x, p.y);
    }

    SceneObject* player = nullptr;
    CharacterPushPullObject2D* push = nullptr;
    CharacterMovement* movement = nullptr;
    Rigidbody2D* block = nullptr;
};

TEST_F(PushPullTest, HoldingSlowsTheCharacterAndDragsTheBlockReleaseFreezesItAndRescans) {
    const float base = push->baseMovementSpeed;
    EXPECT_EQ(base, 4.0f) << "the Player prefab's walk speed";
    PressInteract();
    ASSERT_TRUE(push->isGrabbingBox);
    // A held block is switched from kinematic to dynamic so that physics can move it along with
    // the player.
    EXPECT_FALSE(block->IsKinematic());
    // Half of the walk speed: 4 * 0.5 = 2 units a second, the pace behind the distances below.
    EXPECT_FLOAT_EQ(movement->MovementSpeed, base * 0.5f);
    EXPECT_FALSE(player->GetComponent<CharacterRun>()->AbilityPermitted);
    EXPECT_FALSE(player->GetComponent<CharacterRotation2D>()->AbilityPermitted);

    // Holding Run changes nothing: the pace stays half the walk.
    rt.Input().SetButton("Run", true);
    rt.Input().SetAxis("Vertical", 1);
    // 50 frames of 0.02 seconds make one second, so the block goes from y = 0.5 to about 2.5.
    Tick(50);
    rt.Input().SetAxis("Vertical", 0);
    rt.Input().SetButton("Run", false);
    EXPECT_FALSE(player->GetComponent<CharacterRun>()->IsRunning());
    const Vec2 moved = block->GetTransform().Position().xy();
    EXPECT_NEAR(moved.y, 0.5f + 2.0f, 0.35f) << "a second at 2 units a second, dragged along";
    // The walk is sideways to the block, so it must keep its place beside the player and not swing
    // round.
    EXPECT_NEAR(moved.x, 2.0f, 0.2f);

    EXPECT_FALSE(Walkable({2.0f, 0.5f})) << "no rescan while held: the graph keeps the block where it started";
    movement->WalkSpeed = 9.0f;  // changed meanwhile: release still restores the captured speed
    PressInteract();
    EXPECT_FALSE(push->isGrabbingBox);
    EXPECT_TRUE(block->IsKinematic());
    // Velocity is cleared as well as the body type changed, because a kinematic body with speed
    // left over would glide on.
    EXPECT_EQ(block->LinearVelocity(), Vec2::Zero());
    // Back to the 4 captured at the start, not the 9 set while holding.
    EXPECT_FLOAT_EQ(movement->WalkSpeed, base);
    EXPECT_TRUE(player->GetComponent<CharacterRun>()->AbilityPermitted);
    EXPECT_TRUE(player->GetComponent<CharacterRotation2D>()->AbilityPermitted);
    const Vec2 rest = block->GetTransform().Position().xy();
    EXPECT_FALSE(Walkable(rest)) << "the graph sees the block where it now stands";
    Tick(20);
    // Compared exactly, without a tolerance: even a small drift over the 20 frames would leave the
    // fresh scan wrong.
    EXPECT_EQ(block->GetTransform().Position().xy(), rest) << "frozen in place";
}

TEST_F(PushPullTest, WalkingIntoAHeldBlockPushesItAhead) {
    PressInteract();
    ASSERT_TRUE(push->isGrabbingBox);
    rt.Input().SetAxis("Horizontal", 1);
    Tick(50);
    rt.Input().SetAxis("Horizontal", 0);
    EXPECT_NEAR(block->GetTransform().Position().x, 2.0f + 2.0f, 0.35f) << "a second at 2 units a second, ahead";
    // The two began 1.2 apart (2 - 0.8); a gap still above 0.8 means the player pushed the block
    // and didn't walk into it.
    EXPECT_LT(player->GetTransform().Position().x, block->GetTransform().Position().x - 0.8f) << "still behind it";
}

TEST_F(PushPullTest, GraphAtStartBlocksTheBlocksFirstPlaceAndFreesItAfterTheMove) {
    EXPECT_FALSE(Walkable({2.0f, 0.5f}));
    PressInteract();
    rt.Input().SetAxis("Vertical", 1);
    // 1.5 seconds at 2 units a second is about 3 units, enough to take the 0.9 wide block clear of
    // its first cell.
    Tick(75);
    rt.Input().SetAxis("Vertical", 0);
    PressInteract();
    EXPECT_TRUE(Walkable({2.0f, 0.5f})) << "the old place is free once the block is let go";
}

TEST_F(PushPullTest, InteractGrabsNothingWhenItMust) {
    struct Case {
        const char* what;
        // Captureless lambdas convert to this pointer type; each gets the fixture and spoils one
        // condition for grabbing.
        void (*arrange)(PushPullTest&);
    };
    const Case cases[] = {
        {"facing away", [](PushPullTest& t) { t.Face(-1, 0); }},
        {"frozen", [](PushPullTest& t) { t.player->GetComponent<Character>()->Freeze("test"); }},
        {"dead", [](PushPullTest& t) { t.player->GetComponent<Health>()->Kill(); }},
        {"stunned", [](PushPullTest& t) {
             t.player->GetComponent<Character>()->ConditionState.ChangeState(ConditionStates::Stunned);
         }},
        {"not permitted", [](PushPullTest& t) { t.push->PermitAbility(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene with the player facing the block, where a press would grab, so the
        // arranged condition alone has to prevent it. It also undoes a death or freeze from the
        // case before.
        SetUp();
        c.arrange(*this);
        PressInteract();
        EXPECT_FALSE(push->isGrabbingBox);
        // Shows that the refused press didn't touch the block either, as a grab would have made it
        // dynamic.
        EXPECT_TRUE(block->IsKinematic());
    }
}

TEST_F(PushPullTest, AColliderWithoutABodyIsNotGrabbed) {
    // Just below the body-less block: its lower edge is at 4.5 - 0.45 = 4.05, leaving 0.45 to the
    // player's centre.
    player->GetTransform().SetPosition(Vec3{1.0f, 3.6f, 0.0f});
    Tick(2);
    Face(0, 1);
    // Called directly to see the returned value as well as the state, with no button press
    // involved.
    EXPECT_FALSE(push->TryGrabBox());
    EXPECT_FALSE(push->isGrabbingBox);
}

TEST_F(PushPullTest, DyingWhileHoldingLetsGo) {
    PressInteract();
    ASSERT_TRUE(push->isGrabbingBox);
    player->GetComponent<Health>()->Kill();
    // No second press is made; the ability has to notice the death within these frames and release
    // the block itself.
    Tick(2);
    EXPECT_FALSE(push->isGrabbingBox);
    EXPECT_TRUE(block->IsKinematic());
    // Dying must undo the same changes as a normal release, or the slow pace and the run ban would
    // outlast the grab.
    EXPECT_FLOAT_EQ(movement->WalkSpeed, push->baseMovementSpeed);
    EXPECT_TRUE(player->GetComponent<CharacterRun>()->AbilityPermitted);
}

}  // namespace
}  // namespace kep
