// Footstep colliders follow their owner every frame: a character's while it runs (or walks, when
// asked), an object's while its body moves faster than the threshold.
#include <gtest/gtest.h>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/character/Character.hpp"
#include "engine/AudioMixer.hpp"
#include "engine/AudioSource.hpp"
#include "game/noise/CharacterMovementFootSteps.hpp"
#include "game/noise/FootstepSounds.hpp"
#include "game/noise/ObjectMovementFootsteps2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/PhysicsWorld.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep {
namespace {

// Checks that footsteps follow movement, as trigger colliders and as sounds. The tests set the
// cause directly, a movement state or a body velocity, then tick the runtime and read the effect.
// In the first two the component switches a child object on and off, and the object that owns the
// component stays active. The last one counts steps over simulated time, so its totals depend on
// the frame length and on what the previous phase left over.
struct StepCase {
    bool includeWalking;
    MovementStates state;
    bool active;
};

TEST(FootstepsTest, ACharactersFootstepsSoundWhileItRunsOrWalksWhenAsked) {
    const StepCase cases[] = {
        {false, MovementStates::Idle, false},     {false, MovementStates::Walking, false},
        {false, MovementStates::Running, true},   {true, MovementStates::Walking, true},
        {true, MovementStates::Running, true},    {true, MovementStates::Idle, false},
        {true, MovementStates::Crouching, false},
    };
    Runtime rt;
    SceneObject& player = rt.CreateObject("Player");
    auto& character = player.AddComponent<Character>();
    SceneObject& steps = rt.CreateObject("Footsteps", &player);
    auto& collider = steps.AddComponent<CircleCollider2D>();
    collider.isTrigger = true;
    auto& footsteps = player.AddComponent<CharacterMovementFootSteps>();
    footsteps._footStepCollider2d = collider;
    for (const StepCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        footsteps.includeWalking = c.includeWalking;
        // Starts each case from the opposite of the expected result, so a component that does
        // nothing fails every row.
        steps.SetActive(!c.active);
        character.MovementState.ChangeState(c.state);
        rt.Tick(0.02f);
        EXPECT_EQ(steps.ActiveSelf(), c.active);
    }
}

TEST(FootstepsTest, AnObjectsFootstepsSoundOnlyAboveTheThreshold) {
    Runtime rt;
    PhysicsWorld::Of(rt);
    SceneObject& crate = rt.CreateObject("Crate");
    auto& body = crate.AddComponent<Rigidbody2D>();
    crate.AddComponent<CircleCollider2D>();
    SceneObject& steps = rt.CreateObject("Footsteps", &crate);
    auto& footsteps = crate.AddComponent<ObjectMovementFootsteps2D>();
    footsteps.coll2d = steps.AddComponent<CircleCollider2D>();
    footsteps.moveThreshold = 1.0f;
    // The test never sets rb, and no tick has run yet: the component has found the body on its own
    // object by the time it is added.
    EXPECT_EQ(footsteps.rb.Get(), &body);

    // The threshold is strict and applies to the length of the velocity: exactly 1 stays off,
    // while (0.8, 0.8) is about 1.13 long and switches on although neither part exceeds 1.
    const struct {
        Vec2 velocity;
        bool active;
    } cases[] = {{{0, 0}, false}, {{0, 2}, true}, {{1, 0}, false}, {{0.8f, 0.8f}, true}};
    for (const auto& c : cases) {
        body.SetLinearVelocity(c.velocity);
        rt.Tick(0.02f);
        EXPECT_EQ(steps.ActiveSelf(), c.active) << c.velocity.x << ", " << c.velocity.y;
    }
}

TEST(FootstepsTest, StepSoundsKeepTimeWithWalkingAndRunningAndStopWithTheCharacter) {
    Runtime rt;
    SceneObject& player = rt.CreateObject("Player");
    auto& character = player.AddComponent<Character>();
    SceneObject& feet = rt.CreateObject("Steps", &player);
    auto& audio = feet.AddComponent<AudioSource>();
    auto& sounds = feet.AddComponent<FootstepSounds>();
    rt.Tick(0.05f);
    EXPECT_EQ(sounds.Steps(), 0) << "standing";
    character.MovementState.ChangeState(MovementStates::Walking);
    for (int i = 0; i < 20; ++i) rt.Tick(0.05f);  // one second: a step at once, then every 0.45 s
    // Steps fall at about 0, 0.45 and 0.9 s; the next would come at 1.35 s, after this second
    // ends.
    EXPECT_EQ(sounds.Steps(), 3);
    EXPECT_EQ(audio.clip, "footstep");
    character.MovementState.ChangeState(MovementStates::Running);
    for (int i = 0; i < 20; ++i) rt.Tick(0.05f);
    // The pending walking interval ends at about 1.35 s, then running steps follow at about 1.63
    // and 1.91 s, which makes three more before the 2 s mark.
    EXPECT_EQ(sounds.Steps(), 3 + 3) << "the walking step runs out, then a running step every 0.28 s";
    EXPECT_EQ(audio.clip, "run");
    EXPECT_GE(AudioMixer::Of(rt).VoiceCount(), 1u);
    // The test leaves the movement state at Running, so it is the freeze that has to silence the
    // steps.
    character.Freeze();
    for (int i = 0; i < 20; ++i) rt.Tick(0.05f);
    EXPECT_EQ(sounds.Steps(), 6) << "a frozen character makes no steps";
}

}  // namespace
}  // namespace kep
