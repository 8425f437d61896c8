// The shipped noise-making crate: bumped, it makes a timed noise that an enemy in range hears and
// shows its circle for as long; slid, its footstep trigger switches on. The noise-maker item drops
// one where the player stands.
#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "game/noise/AIDecisionOnNoiseDetected.hpp"
#include "game/noise/NoiseCircleIndicator2D.hpp"
#include "game/noise/NoiseEmitter.hpp"
#include "game/noise/NoiseTestSupport.hpp"
#include "game/noise/TimedNoiseMaker.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep {
namespace {

// Runs the real crate prefab in a small scene: a ball rolls into it, and the emitter, the circle,
// the footstep trigger and the guard's hearing are checked together. The collision starts the
// noise, the NoiseManager carries it to the guard, and the guard's decision reports it, so several
// ticks lie between cause and result. A second test places the same prefab through the noise-maker
// item.
constexpr const char* kCrateScene = R"({ "objects": [
  { "name": "Noise", "components": [ { "type": "NoiseManager", "enemyLayer": ["Enemies"] } ] },
  { "prefab": "NoiseCrate", "name": "Crate" },
  { "name": "Guard", "layer": "Enemies", "position": [0, 5],
    "components": [ { "type": "CircleCollider2D", "radius": 0.5 },
                    { "type": "AINoiseBrain" },
                    { "type": "AIDecisionOnNoiseDetected", "Label": "heard" },
                    { "type": "AIBrain", "States": [ { "StateName": "Listen", "Transitions": [ { "Decision": "heard" } ] } ] } ] },
  { "name": "Ball", "layer": "Pushables", "position": [-3, 0],
    "components": [ { "type": "Rigidbody2D" }, { "type": "CircleCollider2D", "radius": 0.25 } ] }
] })";

class NoiseCrateTest : public test::GameSceneTest {
  protected:
    void SetUp() override {
        // The scene refers to the prefab by name, so the copy has to be in place before the scene
        // loads.
        CopyPrefab("NoiseCrate");
        ASSERT_TRUE(LoadScene("Crate", kCrateScene));
        Tick();
    }
};

TEST_F(NoiseCrateTest, ABumpedCrateIsHeardAndShowsItsCircleForTheNoise) {
    auto& emitter = Get<NoiseEmitter>("Crate");
    SceneObject& circle = *Find("Crate").FindChild("NoiseCircle");
    SceneObject& footsteps = *Find("Crate").FindChild("Footsteps");
    EXPECT_FALSE(circle.ActiveSelf());
    int starts = 0;
    emitter.onNoiseStart.Add([&] { ++starts; });

    Get<Rigidbody2D>("Ball").SetLinearVelocity({10, 0});
    // At 10 units per second the ball covers 0.2 per 0.02 s frame, at most 3 units in 15 frames.
    // The loop stops on the frame of the bump, so the checks below see the noise just begun.
    for (int i = 0; i < 15 && starts == 0; ++i) Tick();
    ASSERT_EQ(starts, 1);
    EXPECT_TRUE(emitter.keepPlaying);
    EXPECT_TRUE(circle.ActiveSelf());
    // One more frame lets the emission reach the guard, 5 units away, before its decision is
    // asked.
    Tick();
    EXPECT_TRUE(Get<AIDecisionOnNoiseDetected>("Guard").Decide());
    // The scale is the circle's diameter, so 12 stands for a noise radius of 6, enough to reach
    // the guard.
    EXPECT_EQ(circle.GetTransform().LocalScale(), Vec3(12, 12, 0));
    EXPECT_TRUE(footsteps.ActiveSelf()) << "the bump set it sliding";

    Tick(80);  // 1.6 s: past the 1.5 s noise
    EXPECT_FALSE(emitter.keepPlaying);
    EXPECT_FALSE(circle.ActiveSelf());
    EXPECT_FALSE(footsteps.ActiveSelf()) << "drag brought it to rest";
}

TEST_F(NoiseCrateTest, TheNoiseMakerDropsItsPrefabWhereThePlayerStands) {
    TimedNoiseMaker item;
    item.itemPrefab = PrefabRef("NoiseCrate");
    SceneObject& player = rt.CreateObject("Player");
    player.GetTransform().SetPosition({7, -2, 0});
    // The turn makes the rotation check below meaningful: the placed crate takes the player's
    // position but not the rotation.
    player.GetTransform().SetRotation(45.0f);
    SceneObject* placed = item.PlaceNoiseMaker(rt, player.GetTransform());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetTransform().Position(), Vec3(7, -2, 0));
    EXPECT_FLOAT_EQ(placed->GetTransform().Rotation(), 0.0f);
    EXPECT_NE(placed->GetComponent<NoiseEmitter>(), nullptr);

    LogCapture log;
    // Without a prefab the item returns null and logs an error instead of creating an object.
    TimedNoiseMaker empty;
    EXPECT_EQ(empty.PlaceNoiseMaker(rt, player.GetTransform()), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TimedNoiseMaker: no itemPrefab to place"));
}

}  // namespace
}  // namespace kep
