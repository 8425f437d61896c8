// Emitters: one-frame, continuous and timed noises with their start and stop hooks, collisions
// that start them, and the manager that carries them to enemies.
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/ai/AIBrain.hpp"
#include "game/noise/AIDecisionOnNoiseConfirmed.hpp"
#include "game/noise/AINoiseBrain.hpp"
#include "game/noise/NoiseCircleIndicator2D.hpp"
#include "game/noise/NoiseEmitter.hpp"
#include "game/noise/NoiseManager.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/PhysicsWorld.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep {
namespace {

// Checks noises from their start to an enemy hearing them. A NoiseEmitter on a crate emits once,
// every frame or for a set time; the NoiseManager passes each emission to enemies on its layer
// within the radius; and the enemy's decision fires the event that the fixture counts. Start and
// stop hooks are counted separately, so a test can tell a noise that began from one that was
// heard. The last test covers the circle that shows an emitter's radius.
const int kEnemies = Layers::NameToLayer("Enemies");
const int kPushables = Layers::NameToLayer("Pushables");

class NoiseEmitterTest : public ::testing::Test {
  protected:
    // Binary-exact, so timed noises end on a known frame.
    static constexpr float kDt = 0.125f;

    // Puts the crate at the origin and an enemy at (0, 2) with radius 0.5, so the enemy's nearest
    // edge is 1.5 away.
    NoiseEmitterTest() {
        rt.CreateObject("Noise").AddComponent<NoiseManager>().enemyLayer = LayerMask::FromLayers({kEnemies});

        SceneObject& enemy = rt.CreateObject("Enemy");
        enemy.SetLayer(kEnemies);
        enemy.GetTransform().SetPosition({0, 2, 0});
        enemy.AddComponent<CircleCollider2D>().radius = 0.5f;
        enemy.AddComponent<AINoiseBrain>();
        auto& confirmed = enemy.AddComponent<AIDecisionOnNoiseConfirmed>();
        confirmed.Label = "confirmed";
        // Counts what the enemy hears, not what the emitter sends: an emission out of range leaves
        // emits unchanged.
        confirmed.onTargetDetected.Add([this] { ++emits; });
        // A single state whose one transition names the decision by its label, which ties the
        // decision to the brain.
        enemy.AddComponent<AIBrain>().States = {{"Listen", {}, {{"confirmed", "", ""}}}};

        crate.AddComponent<BoxCollider2D>().size = {1, 1};
        emitter.noiseRadius = 5.0f;
        emitter.onNoiseStart.Add([this] { ++starts; });
        emitter.onNoiseStop.Add([this] { ++stops; });
        Tick();
        // The tick above lets the components start; clearing the counters afterwards keeps that
        // first frame out of the tests.
        emits = starts = stops = 0;
    }
    void Tick(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) rt.Tick(dt);
    }

    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::Of(rt);
    SceneObject& crate = rt.CreateObject("Crate");
    NoiseEmitter& emitter = crate.AddComponent<NoiseEmitter>();
    int emits = 0;
    int starts = 0;
    int stops = 0;
};

TEST_F(NoiseEmitterTest, AOneFrameNoiseEmitsOnceAndNeverStops) {
    emitter.PlaySoundOneFrame();
    // The emission happens inside the call itself, before any tick.
    EXPECT_EQ(emits, 1);
    EXPECT_FALSE(emitter.keepPlaying);
    Tick(3);
    EXPECT_EQ(emits, 1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 0);
}

TEST_F(NoiseEmitterTest, AContinuousNoiseEmitsEveryFrameWithTheCurrentRadiusAndPositionUntilStopped) {
    emitter.noiseRadius = 1.0f;  // the enemy's collider starts 1.5 away
    emitter.PlaySoundContinuous();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(emits, 0) << "the first emission is the next frame's";
    Tick(2);
    EXPECT_EQ(emits, 0);
    // The radius is read anew for each emission, so widening it is enough for the running noise to
    // be heard from the next frame.
    emitter.noiseRadius = 5.0f;
    Tick(3);
    EXPECT_EQ(emits, 3);
    // The enemy is now 17.5 away from the noise, far beyond the radius of 5. The manager still
    // moves its location marker there, heard or not.
    crate.GetTransform().SetPosition({0, 20, 0});
    Tick(2);
    EXPECT_EQ(emits, 3) << "the noise follows the object";
    EXPECT_EQ(NoiseManager::Instance->noiseLocation->Position(), Vec3(0, 20, 0));
    crate.GetTransform().SetPosition({0, 0, 0});
    Tick();
    EXPECT_EQ(emits, 4);
    // Stopping calls the hook at once, without waiting for a frame.
    emitter.StopSound();
    EXPECT_EQ(stops, 1);
    Tick(3);
    EXPECT_EQ(emits, 4);
    EXPECT_FALSE(emitter.keepPlaying);
}

TEST_F(NoiseEmitterTest, ATimedNoiseLastsItsDurationAndOverlappingOnesEndWithTheShortest) {
    // 0.5 s is exactly four frames of 0.125 s: there is no stop after three, and the fourth both
    // emits and ends the noise.
    emitter.playDuration = 0.5f;
    emitter.PlaySoundForDuration();
    EXPECT_TRUE(emitter.keepPlaying);
    EXPECT_EQ(starts, 1);
    Tick(3);
    EXPECT_EQ(stops, 0);
    Tick();
    EXPECT_EQ(emits, 4);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(emitter.keepPlaying);
    Tick(2);
    EXPECT_EQ(emits, 4);

    emits = starts = stops = 0;
    // Both routines share the one keepPlaying flag. The short one clears it after two frames, so
    // emissions end at 2, and two overlapping noises still emit only once per frame. The long one
    // runs on silently and calls the stop hook on its fourth frame.
    emitter.StartRoutine(emitter.PlaySoundForDuration(0.5f));
    emitter.StartRoutine(emitter.PlaySoundForDuration(0.25f));
    EXPECT_EQ(starts, 2);
    Tick(2);
    EXPECT_EQ(emits, 2);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(emitter.keepPlaying) << "the shorter noise silenced the emitter";
    Tick(2);
    EXPECT_EQ(emits, 2);
    EXPECT_EQ(stops, 2) << "the longer one still ends, and says so";
}

TEST_F(NoiseEmitterTest, DisablingDuringATimedNoiseEndsItInsteadOfLeavingItPlaying) {
    emitter.playDuration = 0.5f;
    emitter.PlaySoundForDuration();
    Tick();
    emitter.SetEnabled(false);
    EXPECT_FALSE(emitter.keepPlaying);
    EXPECT_EQ(stops, 1);
    emitter.SetEnabled(true);
    // Six frames are 0.75 s, longer than the whole noise, so a routine that had survived the
    // disabling would show up as another emission or stop.
    Tick(6);
    EXPECT_EQ(emits, 1);
    EXPECT_EQ(stops, 1);
}

TEST(NoiseManagerTest, OneManagerPerSceneAndEmittersWithoutOneSaySoOnce) {
    Runtime rt;
    LogCapture log;
    auto& emitter = rt.CreateObject("Crate").AddComponent<NoiseEmitter>();
    emitter.PlaySoundOneFrame();
    emitter.PlaySoundContinuous();
    // The continuous noise tries again on every frame, yet together with the one-frame noise it
    // may log only one error.
    rt.Tick(0.02f);
    rt.Tick(0.02f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("NoiseEmitter on Crate: no NoiseManager in the scene, noise not emitted"));

    auto& first = rt.CreateObject("First").AddComponent<NoiseManager>();
    SceneObject& second = rt.CreateObject("Second");
    second.AddComponent<NoiseManager>();
    rt.Tick(0.02f);
    EXPECT_EQ(NoiseManager::Instance.Get(), &first);
    EXPECT_EQ(rt.Find("Second"), nullptr) << "the duplicate destroyed its own object";
    ASSERT_NE(rt.Find(NoiseManager::kMarkerName), nullptr);
    EXPECT_EQ(rt.FindObjectsOfType<NoiseManager>().size(), 1u);
}

// One row of the collision table: the emitter's settings and the ball's layer, then the hook
// counts expected and whether the enemy hears anything.
struct CollisionCase {
    const char* name;
    bool useCollision;
    int ballLayer;
    NoiseEmitter::NoiseType type;
    int starts;
    int stops;
    bool emitted;
};

TEST_F(NoiseEmitterTest, CollisionsWithListedLayersStartTheConfiguredNoise) {
    const CollisionCase cases[] = {
        {"duration", true, kPushables, NoiseEmitter::NoiseType::Duration, 1, 1, true},
        {"one frame", true, kPushables, NoiseEmitter::NoiseType::OneFrame, 1, 0, true},
        {"other", true, kPushables, NoiseEmitter::NoiseType::Other, 0, 0, false},
        {"layer not listed", true, 0, NoiseEmitter::NoiseType::OneFrame, 0, 0, false},
        {"collisions off", false, kPushables, NoiseEmitter::NoiseType::OneFrame, 0, 0, false},
    };
    // All rows share one emitter, so each pass resets the counters and every setting the row
    // depends on.
    for (const CollisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        emits = starts = stops = 0;
        emitter.useCollision = c.useCollision;
        emitter._collidingLayers = LayerMask::FromLayers({kPushables});
        emitter._noiseType = c.type;
        // Short enough to end inside the run. The ball needs about 0.225 s to cover the 2.25 units
        // to the crate's side, and 0.1 s of noise after that is well within 40 frames of 0.02 s.
        emitter.playDuration = 0.1f;
        SceneObject& ball = rt.CreateObject("Ball");
        ball.SetLayer(c.ballLayer);
        ball.GetTransform().SetPosition({-3, 0, 0});
        ball.AddComponent<CircleCollider2D>().radius = 0.25f;
        ball.AddComponent<Rigidbody2D>().SetLinearVelocity({10, 0});
        Tick(40, 0.02f);
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(stops, c.stops);
        EXPECT_EQ(emits > 0, c.emitted);
        EXPECT_FALSE(emitter.keepPlaying);
        // Removes the ball and ticks once, so it cannot touch the crate during the next row.
        rt.Destroy(ball);
        Tick(1, 0.02f);
    }
}

TEST(NoiseCircleIndicatorTest, CoversTheEmitterCircleAndSwitchesOffAfterTheNoise) {
    Runtime rt;
    SceneObject& crate = rt.CreateObject("Crate");
    auto& emitter = crate.AddComponent<NoiseEmitter>();
    emitter.noiseRadius = 3.0f;
    emitter.playDuration = 0.5f;
    SceneObject& circle = rt.CreateObject("Circle", &crate);
    auto& indicator = circle.AddComponent<NoiseCircleIndicator2D>();
    indicator.autoDisable = true;
    indicator.disableAfterSecs = 10.0f;  // the first enabling waits this, before start copies the duration
    rt.Tick(0.125f);
    // The scale is twice the radius of 3, because it sets the circle's full width.
    EXPECT_EQ(circle.GetTransform().LocalScale(), Vec3(6, 6, 0));
    EXPECT_FLOAT_EQ(indicator.disableAfterSecs, 0.5f);
    EXPECT_EQ(indicator._noiseEmitter.Get(), &emitter);

    // Switching off and on restarts the countdown, this time with the copied 0.5 s: still visible
    // after three frames of 0.125 s, gone on the fourth.
    circle.SetActive(false);
    circle.SetActive(true);
    for (int i = 0; i < 3; ++i) rt.Tick(0.125f);
    EXPECT_TRUE(circle.ActiveSelf());
    rt.Tick(0.125f);
    EXPECT_FALSE(circle.ActiveSelf());

    LogCapture log;
    // This object has neither an emitter nor a parent, so the search upwards finds nothing and the
    // indicator only warns.
    rt.CreateObject("Stray").AddComponent<NoiseCircleIndicator2D>();
    rt.Tick(0.125f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "NoiseCircleIndicator2D on Stray: no NoiseEmitter on it or its parents"));
}

}  // namespace
}  // namespace kep
