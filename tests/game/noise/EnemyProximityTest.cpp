// The enemy's movement sound and the player's nearest-enemy indicator.
#include <gtest/gtest.h>

#include <string>

#include "engine/AudioSource.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "game/noise/CharacterEnemyAudioDetector.hpp"
#include "game/noise/MovementSoundFX.hpp"
#include "game/noise/VolumeIndicatorUI.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {
namespace {

// Checks how an enemy's distance turns into sound and into a reading for the player.
// MovementSoundFX sets the volume of a walking loop from the distance to the camera, and
// CharacterEnemyAudioDetector follows one enemy near the player and passes that enemy's volume on
// to a VolumeIndicatorUI slider. The detector remembers the closest distance from one tick to the
// next, so in its tests the order of placements and ticks decides the result.
const int kEnemies = Layers::NameToLayer("Enemies");

TEST(MovementSoundTest, VolumeFallsOffLinearlyBetweenTheThresholds) {
    MovementSoundFX fx;
    // With the default thresholds the volume is 1 up to 2 units and 0 from 8 on, with a straight
    // line between: at 5 it is 1 - (5 - 2) / 6 = 0.5, and at 6.5 it is 0.25.
    const struct {
        float d;
        float volume;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {5, 0.5f}, {6.5f, 0.25f}, {8, 0}, {8.01f, 0}, {100, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(fx.VolumeAt(c.d), c.volume) << c.d;

    // Equal thresholds make the fall-off range zero wide, where the plain formula would compute 0
    // / 0 at exactly 3. The threshold itself still counts as near.
    fx.closestDistanceThreshold = fx.areaThreshold = 3.0f;
    EXPECT_FLOAT_EQ(fx.VolumeAt(3.0f), 1.0f) << "an empty fall-off range is a step, not NaN";
    EXPECT_FLOAT_EQ(fx.VolumeAt(3.5f), 0.0f);
}

TEST(MovementSoundTest, TheWalkingLoopFollowsTheMovementAndTheCameraDistance) {
    Runtime rt;
    SceneObject& camera = rt.CreateObject("Camera");
    camera.SetTag("MainCamera");
    // The depth of -10 must not count: in three dimensions the distance would be about 11.2,
    // beyond the 8 unit limit and silent, while the planar distance is 5.
    camera.GetTransform().SetPosition({5, 0, -10});
    SceneObject& enemy = rt.CreateObject("Enemy");
    enemy.AddComponent<Character>();
    auto& movement = enemy.AddComponent<CharacterMovement>();
    movement.ScriptDrivenInput = true;
    // The audio sources sit on a child object, so they outlive the effect component that is
    // destroyed at the end of the test.
    SceneObject& sounds = rt.CreateObject("Sounds", &enemy);
    auto& walking = sounds.AddComponent<AudioSource>();
    walking.loop = true;
    auto& screech = sounds.AddComponent<AudioSource>();
    auto& fx = enemy.AddComponent<MovementSoundFX>();
    fx.walkingSource = walking;
    fx.screechSource = screech;
    // The test never assigns _characterMovement; after this tick the effect must have found the
    // component on its own object.
    rt.Tick(0.02f);
    EXPECT_EQ(fx._characterMovement.Get(), &movement);
    EXPECT_FLOAT_EQ(fx.GetVolume(), 0.0f) << "silent while not playing";

    movement.SetMovement({1, 0});
    rt.Tick(0.02f);
    ASSERT_TRUE(walking.IsPlaying());
    // The body moved a little towards the camera; the volume tracks the planar distance.
    const float d = 5.0f - enemy.GetTransform().Position().x;
    // Same line as in the table above, with 2 as the near threshold and 6 as the width of the
    // range. The distance d is slightly under 5, so the expected volume is slightly over 0.5.
    EXPECT_NEAR(fx.GetVolume(), 1.0f - (d - 2.0f) / 6.0f, 1e-5f);

    movement.SetMovement({0, 0});
    rt.Tick(0.02f);
    EXPECT_FALSE(walking.IsPlaying());
    EXPECT_FLOAT_EQ(fx.GetVolume(), 0.0f);

    fx.OnTargetSighted();
    fx.OnTargetSighted();
    EXPECT_TRUE(screech.IsPlaying());
    EXPECT_EQ(screech.PlayCount(), 1) << "a playing screech is not restarted";

    // Once the sound is gone the movement no longer reaches it.
    rt.Destroy(fx);
    // This tick lets the destruction take effect before movement starts again. The walking source
    // still exists, so its silence shows that the effect no longer reacts to the movement.
    rt.Tick(0.02f);
    movement.SetMovement({1, 0});
    rt.Tick(0.02f);
    EXPECT_FALSE(walking.IsPlaying());
}

TEST(VolumeIndicatorTest, MapsValuesAndLevels) {
    VolumeIndicatorUI ui;
    EXPECT_FLOAT_EQ(ui.MapValue(5, 0, 10, 0, 1), 0.5f);
    EXPECT_FLOAT_EQ(ui.MapValue(-3, 0, 10, 100, 200), 100.0f);
    EXPECT_FLOAT_EQ(ui.MapValue(30, 0, 10, 100, 200), 200.0f);
    // The target range may run downwards: 2 is halfway from 1 to 3, and halfway from 1 to -1 is 0.
    EXPECT_FLOAT_EQ(ui.MapValue(2, 1, 3, 1, -1), 0.0f);
    EXPECT_FLOAT_EQ(ui.MapValue(4, 2, 2, 7, 9), 7.0f) << "an empty range maps to newMin";
    // The levels fit clamping to 0..1, multiplying by 4, rounding halves to the even number and
    // adding 1. So 0.125 gives 0.5, then 0, level 1; 0.375 gives 1.5, then 2, level 3; and 0.625
    // gives 2.5, then 2, also level 3. Rounding halves upwards would break the first and the last
    // of these.
    const struct {
        float v;
        int level;
    } levels[] = {{-1, 1},   {0, 1},      {0.125f, 1}, {0.2f, 2}, {0.375f, 3},
                  {0.5f, 3}, {0.625f, 3}, {1, 5},      {7, 5}};
    for (const auto& c : levels) EXPECT_EQ(ui.MapFloatToInt(c.v), c.level) << c.v;
    ui.UpdateIndicatorUI(1.7f);
    EXPECT_FLOAT_EQ(ui.SliderValue(), 1.7f) << "set unchanged";
}

// The player stands at the origin and the enemies start 20 units away, out of the detector's
// range, so each test begins with the player alone. Tests move enemies and tick, then read the
// slider.
class EnemyAudioDetectorTest : public ::testing::Test {
  protected:
    EnemyAudioDetectorTest() {
        PhysicsWorld::Of(rt);
        detector.enemyLayer = LayerMask::FromLayers({kEnemies});
        // A value that no enemy has, so a later 0 can only come from the detector writing it.
        indicator.sliderValue = 0.9f;
    }
    // An enemy whose movement sound plays at `volume` (there is no camera to change it).
    SceneObject& Enemy(const std::string& name, float x, float volume, bool withSound = true) {
        SceneObject& o = rt.CreateObject(name);
        o.SetLayer(kEnemies);
        o.GetTransform().SetPosition({x, 0, 0});
        o.AddComponent<CircleCollider2D>().radius = 0.5f;
        if (withSound) {
            auto& source = o.AddComponent<AudioSource>();
            source.clipLength = 0.0f;
            source.Play();
            source.SetVolume(volume);
            o.AddComponent<CharacterMovement>();
            o.AddComponent<MovementSoundFX>().walkingSource = source;
        }
        return o;
    }
    void Tick() { rt.Tick(0.02f); }
    float Slider() const { return indicator.SliderValue(); }

    // Members are built in this order and the ones below are created through rt, some by calling
    // Enemy(), so rt has to stay first. The constructor body runs after all of them exist.
    Runtime rt;
    LogCapture log;
    VolumeIndicatorUI& indicator = rt.CreateObject("Volume Indicator UI").AddComponent<VolumeIndicatorUI>();
    // The volumes all differ, so the slider's value alone tells which enemy is being tracked.
    SceneObject& a = Enemy("A", 20, 0.3f);
    SceneObject& b = Enemy("B", 20, 0.6f);
    SceneObject& c = Enemy("C", 20, 0.8f);
    SceneObject& stranger = Enemy("Stranger", 20, 0, false);
    SceneObject& player = rt.CreateObject("Player");
    CharacterEnemyAudioDetector& detector = player.AddComponent<CharacterEnemyAudioDetector>();
};

TEST_F(EnemyAudioDetectorTest, TracksTheEnemyThatCameClosestSinceThePlayerWasAlone) {
    auto place = [](SceneObject& o, float x) { o.GetTransform().SetPosition({x, 0, 0}); };
    Tick();
    EXPECT_FLOAT_EQ(Slider(), 0.0f) << "alone: the slider is put to 0";
    // Only the three enemies with a movement sound are listed; the stranger is left out.
    EXPECT_EQ(detector.allEnemyFX.size(), 3u);
    EXPECT_EQ(detector.volumeIndicatorUI.Get(), &indicator);

    place(a, 7);
    Tick();
    EXPECT_FLOAT_EQ(Slider(), 0.3f);
    EXPECT_FLOAT_EQ(detector.closestDistance, 7.0f);

    place(b, 7.5f);
    Tick();
    EXPECT_FLOAT_EQ(Slider(), 0.3f) << "farther than the recorded distance: no take-over";

    // Enemy b is now the nearer one, but its 7.2 does not beat the 7 that a once reached, so a
    // stays tracked even at 7.9.
    place(a, 7.9f);
    place(b, 7.2f);
    Tick();
    EXPECT_FLOAT_EQ(Slider(), 0.3f) << "the record, not the present distance, decides";
    EXPECT_EQ(detector.closestEnemyFX.Get(), a.GetComponent<MovementSoundFX>());

    // At 6, c beats the recorded 7 and takes over.
    place(c, 6);
    Tick();
    EXPECT_FLOAT_EQ(Slider(), 0.8f);

    // A nearer enemy without a matching sound: nothing tracked, the slider keeps its value.
    place(stranger, 3);
    Tick();
    EXPECT_EQ(detector.closestEnemyFX.Get(), nullptr);
    EXPECT_FLOAT_EQ(Slider(), 0.8f);
    // At 2, b is nearer than the stranger's 3, so a sound is tracked again and the slider moves
    // from 0.8 to 0.6.
    place(b, 2);
    Tick();
    EXPECT_FLOAT_EQ(Slider(), 0.6f);

    // With everyone out of range the record goes back to 60, so the next enemy to come near is not
    // measured against an old approach.
    for (SceneObject* o : {&a, &b, &c, &stranger}) place(*o, 20);
    Tick();
    EXPECT_FLOAT_EQ(Slider(), 0.0f);
    EXPECT_FLOAT_EQ(detector.closestDistance, 60.0f);
    EXPECT_EQ(detector.closestEnemyFX.Get(), nullptr);
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "Missing Volume Indicator"));
}

TEST_F(EnemyAudioDetectorTest, ATrackedSoundThatVanishesIsReportedOnce) {
    Tick();
    a.GetTransform().SetPosition({4, 0, 0});
    b.GetTransform().SetPosition({6, 0, 0});
    Tick();
    ASSERT_FLOAT_EQ(Slider(), 0.3f);
    // Only the sound component goes; the enemy and its collider stay at 4, nearer than b at 6.
    // That is why b does not take over and the slider keeps 0.3.
    rt.Destroy(*a.GetComponent<MovementSoundFX>());
    Tick();
    Tick();
    int reports = 0;
    // Each comparison adds 0 or 1, so this counts exact matches; the second tick above would raise
    // it to 2 if the report were repeated.
    for (const LogEntry& e : log.Entries())
        reports += e.text == "No Movement Volume FX Component found on enemy A";
    EXPECT_EQ(reports, 1);
    EXPECT_FLOAT_EQ(Slider(), 0.3f);
}

TEST(EnemyAudioDetectorSetupTest, WithoutItsIndicatorTheDetectorSaysSoAndLeavesTheSliderAlone) {
    const struct {
        const char* name;
        bool object;
        const char* message;
    } cases[] = {{"no object", false, "Missing Volume Indicator"},
                 {"no component", true, "Volume indicator not found"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        PhysicsWorld::Of(rt);
        LogCapture log;
        // An object with the right name but no VolumeIndicatorUI must give a different warning
        // from a missing object.
        if (c.object) rt.CreateObject("Volume Indicator UI");
        SceneObject& enemy = rt.CreateObject("A");
        enemy.SetLayer(kEnemies);
        enemy.AddComponent<CircleCollider2D>();
        auto& detector = rt.CreateObject("Player").AddComponent<CharacterEnemyAudioDetector>();
        detector.enemyLayer = LayerMask::FromLayers({kEnemies});
        // The enemy is at the origin with the player, so the detector has something to show in all
        // three frames, yet may warn only once.
        for (int i = 0; i < 3; ++i) rt.Tick(0.02f);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.message));
        // Sends the enemy out of range, where the detector would normally put the slider to 0.
        // Nothing is asserted afterwards; the tick only has to get through without an indicator.
        enemy.GetTransform().SetPosition({30, 0, 0});
        rt.Tick(0.02f);
    }
}

}  // namespace
}  // namespace kep
