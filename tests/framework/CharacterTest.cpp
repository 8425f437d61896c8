/*
 * Runs a whole player, with body, collider, controller and abilities, through fixed frames and
 * checks where it ends up. Tests set axes and buttons on the runtime's input, advance frames, then
 * read position, states and velocity. Input takes effect only when a frame runs, so speeds are
 * measured after a few settling frames. A probe ability records the calls the character makes, and
 * condition states such as Frozen and Dead decide whether abilities may act. Further tests cover
 * knockback, facing, respawning and movement set by code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "framework/character/CharacterRotation2D.hpp"
#include "framework/character/CharacterRun.hpp"
#include "framework/character/Health.hpp"
#include "framework/character/InputManager.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/PhysicsWorld.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep {
namespace {

// 25 frames make 0.5 s and 50 make 1 s, which is what the expected distances and angles below are
// worked out from.
constexpr float kDt = 0.02f;  // one fixed step per frame

// Counts every call the Character makes on it, and whether it was authorised at the time.
class ProbeAbility : public CharacterAbility {
  public:
    void Initialization() override { ++initializations; }
    void HandleInput() override { calls.push_back("input"); }
    void EarlyProcessAbility() override { calls.push_back("early"); }
    void ProcessAbility() override {
        calls.push_back("process");
        // Sampled inside the pass, so it shows what an ability would see at that moment. It keeps
        // its old value while ProcessAbility is not called.
        authorizedLastFrame = AbilityAuthorized();
    }
    void LateProcessAbility() override { calls.push_back("late"); }
    // Turns the inherited reference into a plain bool: true once it points at a manager.
    [[nodiscard]] bool HasInputManager() const { return static_cast<bool>(_inputManager); }

    int initializations = 0;
    bool authorizedLastFrame = false;
    std::vector<std::string> calls;
};

// A player as levels build one: body, collider, controller, the stock abilities and a model child,
// plus the scene's input manager.
class CharacterTest : public ::testing::Test {
  protected:
    // The model needs the player as its parent, so the player is created first. Type and model are
    // set before a frame runs, so start-up already sees them.
    CharacterTest() {
        input = &rt.CreateObject("Input").AddComponent<InputManager>();
        player = &rt.CreateObject("Player");
        model = &rt.CreateObject("Model", player);
        character = &player->AddComponent<Character>();
        character->CharacterType = CharacterTypes::Player;
        character->CharacterModel = model;
        body = &player->AddComponent<Rigidbody2D>();
        player->AddComponent<CircleCollider2D>().radius = 0.5f;
        controller = &player->AddComponent<CharacterController2D>();
        health = &player->AddComponent<Health>();
        movement = &player->AddComponent<CharacterMovement>();
        run = &player->AddComponent<CharacterRun>();
        orientation = &player->AddComponent<CharacterOrientation2D>();
        rotation = &player->AddComponent<CharacterRotation2D>();
        probe = &player->AddComponent<ProbeAbility>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Tick(kDt);
    }
    // Axis values stay set until changed, so one call drives all the frames that follow.
    void Move(Vec2 axes) {
        rt.Input().SetAxis("Horizontal", axes.x);
        rt.Input().SetAxis("Vertical", axes.y);
    }
    void HoldRun(bool held) { rt.Input().SetButton("Run", held); }
    [[nodiscard]] Vec2 Position() const { return player->GetTransform().Position().xy(); }
    [[nodiscard]] MovementStates State() const { return character->MovementState.CurrentState(); }
    // Average speed over `frames` frames, after a few to settle.
    float MeasuredSpeed(int frames = 25) {
        // These frames count as movement but not in the result: a call with 25 moves the body for
        // 28 frames.
        Frames(3);
        const Vec2 from = Position();
        Frames(frames);
        // Straight-line distance over time, so the result has no sign: 3 units in 25 frames give 3
        // / 0.5 = 6.
        return Length(Position() - from) / (frames * kDt);
    }

    Runtime rt;
    // Non-owning pointers to objects and components made through rt, set once in the constructor.
    InputManager* input;
    SceneObject* player;
    SceneObject* model;
    Character* character;
    Rigidbody2D* body;
    CharacterController2D* controller;
    Health* health;
    CharacterMovement* movement;
    CharacterRun* run;
    CharacterOrientation2D* orientation;
    CharacterRotation2D* rotation;
    ProbeAbility* probe;
};

TEST_F(CharacterTest, FindsItsPartsAndDrivesAbilitiesInOrder) {
    Frames(1);
    EXPECT_EQ(character->LinkedInputManager(), input);
    EXPECT_EQ(character->Controller(), controller);
    EXPECT_EQ(character->GetHealth(), health);
    EXPECT_EQ(character->FindAbility<CharacterRun>(), run);
    // Movement, run, orientation, rotation and the probe. The controller and health are components
    // but not abilities.
    EXPECT_EQ(character->Abilities().size(), 5u);
    EXPECT_EQ(probe->initializations, 1);
    EXPECT_TRUE(probe->HasInputManager());
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"input", "early", "process", "late"}));

    // AI characters get no input pass; disabled abilities get nothing.
    character->CharacterType = CharacterTypes::AI;
    // Cleared so that the calls of the earlier frame stay out of the comparison.
    probe->calls.clear();
    Frames(1);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"early", "process", "late"}));
    probe->SetEnabled(false);
    probe->calls.clear();
    Frames(1);
    EXPECT_TRUE(probe->calls.empty());
    // Still one: later frames and disabling do not run initialisation again.
    EXPECT_EQ(probe->initializations, 1);
}

TEST_F(CharacterTest, APlayerWithoutInputManagerIsReported) {
    // Must exist before the frame that logs. It counts warnings from the whole scene, so the
    // fixture's own player, which has its manager, must add none.
    LogCapture log;
    SceneObject& lone = rt.CreateObject("Lone");
    Character& c = lone.AddComponent<Character>();
    c.CharacterType = CharacterTypes::Player;
    c.PlayerID = "Player7";
    Frames(1);
    EXPECT_EQ(c.LinkedInputManager(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Character Lone: no InputManager with PlayerID Player7"));
}

// One row of input and result, with the speed in units per second. The name becomes the test's
// suffix, so it must be unique and use only letters, digits and underscores.
struct SpeedCase {
    const char* name;
    Vec2 axes;
    bool run;
    float expectedSpeed;
    MovementStates expectedState;
};

class CharacterSpeedTest : public CharacterTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(CharacterSpeedTest, MovesTheBodyAtTheAbilitysSpeed) {
    const SpeedCase c = GetParam();
    Move(c.axes);
    HoldRun(c.run);
    EXPECT_NEAR(MeasuredSpeed(), c.expectedSpeed, 0.05f);
    EXPECT_EQ(State(), c.expectedState);
    // The controller's own figure must agree with the distance the body really covered.
    EXPECT_NEAR(Length(controller->Velocity()), c.expectedSpeed, 0.05f);
}

// Diagonal input has length 1.41 but is limited to 1, so it walks at 6 and not 8.5, while half a
// stick gives 0.5 * 6 = 3. An axis of 0.03 would give 0.18 without the idle threshold, which is
// more than the tolerance of 0.05.
INSTANTIATE_TEST_SUITE_P(
    Movement, CharacterSpeedTest,
    ::testing::Values(SpeedCase{"walk", {1.0f, 0.0f}, false, 6.0f, MovementStates::Walking},
                      SpeedCase{"run", {0.0f, -1.0f}, true, 10.0f, MovementStates::Running},
                      SpeedCase{"diagonal_clamped", {1.0f, 1.0f}, false, 6.0f, MovementStates::Walking},
                      SpeedCase{"analogue_half", {-0.5f, 0.0f}, false, 3.0f, MovementStates::Walking},
                      SpeedCase{"run_held_standing", {0.0f, 0.0f}, true, 0.0f, MovementStates::Idle},
                      SpeedCase{"below_idle_threshold", {0.03f, 0.0f}, false, 0.0f, MovementStates::Idle}),
    [](const ::testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, MovementStatesFollowTheInputAndNotificationsFireOnTransitions) {
    int starts = 0, stops = 0, runStarts = 0, runStops = 0;
    movement->OnMovementStart.Add([&] { ++starts; });
    movement->OnMovementStop.Add([&] { ++stops; });
    run->OnRunStart.Add([&] { ++runStarts; });
    run->OnRunStop.Add([&] { ++runStops; });

    struct Step {
        Vec2 axes;
        bool run;
        MovementStates expected;
    };
    // The state carries over from step to step, so the order of the rows matters: the counts after
    // the loop depend on it.
    const Step steps[] = {
        {{0, 0}, false, MovementStates::Idle},    {{1, 0}, false, MovementStates::Walking},
        {{1, 0}, true, MovementStates::Running},  {{0, 1}, true, MovementStates::Running},
        {{0, 1}, false, MovementStates::Walking}, {{0, 1}, true, MovementStates::Running},
        {{0, 0}, true, MovementStates::Idle},     {{0, 0}, false, MovementStates::Idle},
    };
    for (const Step& s : steps) {
        Move(s.axes);
        HoldRun(s.run);
        Frames(3);
        EXPECT_EQ(State(), s.expected) << s.axes.x << "," << s.axes.y << " run " << s.run;
    }
    // Changing between walking and running is neither a start nor a stop of movement, so one trip
    // away from Idle and back counts once.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    // Runs begin at the third and sixth steps. They end at the fifth, when the button is released,
    // and at the seventh, when the stick is released with the button still held.
    EXPECT_EQ(runStarts, 2);
    EXPECT_EQ(runStops, 2);
    // Running changes the movement speed, so it must be back at the walking value once the runs
    // are over.
    EXPECT_FLOAT_EQ(movement->MovementSpeed, movement->WalkSpeed);
}

// Stamina running out withdraws the permission: the run ends at the next frame and walking goes on.
TEST_F(CharacterTest, WithdrawingTheRunPermissionStopsARun) {
    Move({1, 0});
    HoldRun(true);
    Frames(3);
    ASSERT_EQ(State(), MovementStates::Running);
    run->PermitAbility(false);
    // The button is still down, so 6 instead of 10 comes from the withdrawn permission.
    EXPECT_NEAR(MeasuredSpeed(), 6.0f, 0.05f);
    EXPECT_EQ(State(), MovementStates::Walking);
    run->PermitAbility(true);
    EXPECT_NEAR(MeasuredSpeed(), 10.0f, 0.05f) << "the held button runs again once permitted";
}

TEST_F(CharacterTest, AStaticWallStopsTheBody) {
    SceneObject& wall = rt.CreateObject("Wall");
    wall.GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
    wall.AddComponent<BoxCollider2D>().size = {1.0f, 6.0f};
    Move({1, 0});
    HoldRun(true);
    // 2 s at 10 units a second would reach x = 20 without the wall.
    Frames(100);
    // The wall's face is at 2.5; the circle's radius is 0.5.
    EXPECT_NEAR(Position().x, 2.0f, 0.05f);
    EXPECT_NEAR(Position().y, 0.0f, 1e-3f);
    // Velocity reports what the body achieves, while the state below follows what the input asks
    // for.
    EXPECT_NEAR(controller->Velocity().x, 0.0f, 0.05f);
    EXPECT_EQ(State(), MovementStates::Running) << "pressing into a wall is still running";
}

TEST_F(CharacterTest, FreezeStopsMovementAndAbilitiesAndUnFreezeRestoresTheCondition) {
    Move({1, 0});
    Frames(5);
    // A condition other than Normal, so that restoring the earlier one can be told apart from a
    // reset to Normal.
    character->ConditionState.ChangeState(ConditionStates::ControlledMovement);
    Frames(1);
    character->Freeze();
    character->Freeze();  // twice: still remembers ControlledMovement
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Frozen);
    // Two frames pass before the reference position is taken, so a step still under way is not
    // counted.
    Frames(2);
    const Vec2 frozenAt = Position();
    HoldRun(true);
    // Stick and run button are both held for 0.4 s, in which a run would cover 4 units.
    Frames(20);
    EXPECT_LT(Distance(Position(), frozenAt), 1e-5f);
    EXPECT_EQ(State(), MovementStates::Idle);
    EXPECT_FALSE(probe->authorizedLastFrame);
    EXPECT_FALSE(movement->AbilityAuthorized());

    character->UnFreeze();
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::ControlledMovement);
    character->ConditionState.ChangeState(ConditionStates::Normal);
    // 0.3 s at running speed is at most 3 units, so the 1 unit asked for below leaves room to get
    // going. The input was held through the freeze and needs no new press.
    Frames(15);
    EXPECT_TRUE(probe->authorizedLastFrame);
    EXPECT_EQ(State(), MovementStates::Running);
    EXPECT_GT(Position().x, frozenAt.x + 1.0f);

    character->UnFreeze();  // not frozen: nothing
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Normal);
}

TEST_F(CharacterTest, EachFreezeReasonMustBeReleasedBeforeTheCharacterMovesAgain) {
    Frames(1);
    // Reasons are kept by name: freezing twice under one name needs a single release, and the
    // character stays frozen until no name is left.
    character->Freeze("FirstPlayPause");
    character->Freeze("Dialogue");
    character->Freeze("Dialogue");  // held once
    EXPECT_EQ(character->FreezeReasonCount(), 2u);
    character->UnFreeze("Dialogue");
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Frozen) << "the pause still holds";
    character->UnFreeze("Advert");  // never held: nothing
    EXPECT_TRUE(character->IsFrozenBy("FirstPlayPause"));
    character->UnFreeze("FirstPlayPause");
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Normal);

    // A reason held when the condition was changed directly does not linger into the next freeze.
    character->Freeze("Dialogue");
    // Leaves the frozen state without releasing Dialogue. Had that reason survived, releasing
    // Mainframe alone would not bring Normal back.
    character->ConditionState.ChangeState(ConditionStates::Normal);
    character->Freeze("Mainframe");
    character->UnFreeze("Mainframe");
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Normal);
}

TEST_F(CharacterTest, ADeadCharacterCannotBeFrozenOrAuthorised) {
    Frames(1);
    // Kill sets the condition to Dead, and neither Freeze nor UnFreeze may replace it, or a freeze
    // and release could bring the character back.
    health->Kill();
    character->Freeze();
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Dead);
    character->UnFreeze();
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Dead);
    Move({1, 0});
    // Taken before a frame has run with the stick pushed. Ten frames of walking would cover 1.2
    // units.
    const Vec2 at = Position();
    Frames(10);
    EXPECT_LT(Distance(Position(), at), 1e-5f);
    EXPECT_FALSE(probe->authorizedLastFrame);
}

TEST_F(CharacterTest, KnockbackAddsToMovementAndDecays) {
    Frames(1);
    // Direction and strength are separate arguments: this is 10 units a second along x.
    controller->Impact({1.0f, 0.0f}, 10.0f);
    Frames(1);
    EXPECT_NEAR(controller->Speed().x, 10.0f, 1e-4f);
    Frames(49);  // 1 s of exponential decay at the default falloff of 5 per second
    // 10 * e^-5 is about 0.067, so the tolerance of 0.01 still tells it from zero.
    EXPECT_NEAR(controller->ImpactVelocity().x, 10.0f * std::exp(-5.0f), 0.01f);
    // 3 s in total. Pure decay would leave about 0.000003, so the exact comparison with zero holds
    // only because of the snap.
    Frames(100);
    EXPECT_EQ(controller->ImpactVelocity(), Vec2::Zero()) << "snaps to zero once negligible";
    // The distance travelled is the integral of the decay, about force / falloff.
    EXPECT_NEAR(Position().x, 10.0f / 5.0f, 0.25f);
    EXPECT_EQ(Length(controller->Velocity()), 0.0f);
}

TEST_F(CharacterTest, OrientationAndRotationFollowMovementUntilSwitchedOff) {
    Frames(1);
    EXPECT_EQ(orientation->CurrentFacingDirection(), FacingDirections::East);
    EXPECT_TRUE(orientation->IsFacingRight());

    struct Step {
        Vec2 axes;
        FacingDirections facing;
        bool facingRight;
        float angle;
    };
    // Angles are in degrees anticlockwise from +x, so (-1, 0.2) gives 180 - 11.31 = 168.69.
    // Vertical movement keeps the side faced before: North still faces right at first, but South
    // after West faces left.
    const Step steps[] = {
        {{0, 1}, FacingDirections::North, true, 90.0f},
        {{-1, 0.2f}, FacingDirections::West, false, 168.69f},
        {{0, -1}, FacingDirections::South, false, -90.0f},
        {{0, 0}, FacingDirections::South, false, -90.0f},  // standing keeps the last direction
    };
    for (const Step& s : steps) {
        Move(s.axes);
        Frames(2);
        EXPECT_EQ(orientation->CurrentFacingDirection(), s.facing);
        EXPECT_EQ(orientation->IsFacingRight(), s.facingRight);
        EXPECT_NEAR(rotation->CurrentRotationAngle(), s.angle, 0.01f);
        EXPECT_NEAR(model->GetTransform().Rotation(), s.angle, 0.01f);
    }

    // (1, 1) points at 45 degrees, while the last movement left the model at -90, so the angle
    // shows which source was used.
    rotation->SetWeaponDirection({1.0f, 1.0f});
    Frames(1);
    EXPECT_NEAR(rotation->CurrentRotationAngle(), 45.0f, 0.01f) << "aim wins over movement";

    // Hiding turns both off: the model keeps its angle whatever the movement.
    rotation->SetRotateToFaceMovementDirection(false);
    rotation->SetRotateToFaceWeaponDirection(false);
    Move({1, 0});
    Frames(2);
    EXPECT_NEAR(rotation->CurrentRotationAngle(), 45.0f, 0.01f);
    // The orientation still follows the movement; only the turning of the model was switched off.
    EXPECT_EQ(orientation->CurrentFacingDirection(), FacingDirections::East);

    // Facing by code sticks: it turns the controller too.
    Move({0, 0});
    Frames(1);
    orientation->Face(FacingDirections::North);
    // Frames without input must not turn the character back to its last movement direction, East.
    // This holds because the controller's direction was changed as well, as checked below.
    Frames(3);
    EXPECT_EQ(orientation->CurrentFacingDirection(), FacingDirections::North);
    EXPECT_EQ(controller->CurrentDirection, (Vec2{0.0f, 1.0f}));
}

TEST_F(CharacterTest, InterpolatedRotationTurnsAtRotationSpeed) {
    rotation->InterpolateRotation = true;
    rotation->RotationSpeed = 90.0f;
    Frames(1);
    ASSERT_NEAR(rotation->CurrentRotationAngle(), 0.0f, 1e-4f);
    // At exactly 180 degrees both ways round are equally long, and -180 is the same heading as
    // 180, so the checks below use the absolute angle.
    orientation->Face(FacingDirections::West);  // 180 degrees away
    // 1 s at 90 degrees a second is half the turn. The tolerance of 2 covers one frame's step of
    // 1.8.
    Frames(50);
    EXPECT_NEAR(std::fabs(rotation->CurrentRotationAngle()), 90.0f, 2.0f);
    // 110 frames in all allow 198 degrees, more than the turn needs, so the angle must stop at its
    // target and not overshoot.
    Frames(60);
    EXPECT_NEAR(std::fabs(rotation->CurrentRotationAngle()), 180.0f, 1e-3f);
}

TEST_F(CharacterTest, RespawnTeleportsFacesAndStops) {
    Move({1, 0});
    HoldRun(true);
    Frames(10);
    // Leaves an impact under way that the respawn must cancel: at 20 units a second it would lift
    // the body 0.4 in one frame and fail the check on y.
    controller->Impact({0.0f, 1.0f}, 20.0f);
    // Input is released first, so that a held stick cannot move or turn the character after the
    // respawn.
    Move({0, 0});
    HoldRun(false);
    character->RespawnAt({-4.0f, 7.0f, 0.0f}, FacingDirections::South);
    // State and facing are read with no frame in between, so RespawnAt itself must have set them.
    EXPECT_EQ(State(), MovementStates::Idle);
    EXPECT_EQ(orientation->CurrentFacingDirection(), FacingDirections::South);
    Frames(5);
    EXPECT_NEAR(Position().x, -4.0f, 1e-4f);
    EXPECT_NEAR(Position().y, 7.0f, 1e-4f);
    EXPECT_EQ(orientation->CurrentFacingDirection(), FacingDirections::South);
}

// Enemies: no input manager; AI code sets the movement ability's input.
TEST_F(CharacterTest, ScriptDrivenCharactersMoveByTheirMovementInput) {
    SceneObject& enemy = rt.CreateObject("Enemy");
    // Ten units above the fixture's player, so the two bodies do not touch.
    enemy.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    enemy.AddComponent<Character>();
    enemy.AddComponent<Rigidbody2D>();
    enemy.AddComponent<CircleCollider2D>();
    enemy.AddComponent<CharacterController2D>();
    auto& walk = enemy.AddComponent<CharacterMovement>();
    walk.WalkSpeed = 4.0f;
    Frames(1);
    // Set once: the value holds over the following frames without being renewed.
    walk.SetHorizontalMovement(-1.0f);
    Frames(3);
    const float x0 = enemy.GetTransform().Position().x;
    Frames(25);
    // Moving left lowers x, so start minus end is the positive distance: 2 units in 0.5 s.
    EXPECT_NEAR((x0 - enemy.GetTransform().Position().x) / (25 * kDt), 4.0f, 0.05f);

    // A player whose movement is script-driven ignores the sticks.
    movement->ScriptDrivenInput = true;
    Move({1, 0});
    EXPECT_NEAR(MeasuredSpeed(), 0.0f, 1e-4f);
    // Full input set by code gives the normal walking speed, although the stick still points
    // right.
    movement->SetMovement({0.0f, 1.0f});
    EXPECT_NEAR(MeasuredSpeed(), 6.0f, 0.05f);
}

TEST_F(CharacterTest, FreeMovementOffIgnoresMovementButNotImpacts) {
    Move({1, 0});
    Frames(3);
    // The stick stays pushed, so a speed of zero must come from this switch.
    controller->FreeMovement = false;
    EXPECT_NEAR(MeasuredSpeed(), 0.0f, 1e-4f);
    controller->Impact({0.0f, -1.0f}, 5.0f);
    Frames(1);
    // Even after one frame of decay at the default falloff, 5 * e^-0.1 is about 4.5, so the
    // downward speed is still beyond 4.
    EXPECT_LT(controller->Velocity().y, -4.0f);
}

}  // namespace
}  // namespace kep
