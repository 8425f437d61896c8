// A level's music: the level manager's, tense while an enemy has seen the player, back after.
#include <gtest/gtest.h>

#include "engine/AudioMixer.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/ai/AIBrain.hpp"
#include "game/core/KepLevelManager.hpp"
#include "game/noise/LevelMusic.hpp"

namespace kep {
namespace {

// Follows one music source through calm, chase and calm again by asking the mixer which clips are
// really playing. LevelMusic takes the calm clip from the level manager and looks at the enemies'
// brain states at intervals, so every change is followed by 20 frames, or 0.4 s, before the check.
// Comparing the whole clip list also proves that the old track stopped. The brain's states have no
// transitions, so it changes state only when the test says so.
TEST(LevelMusicTest, PlaysTheLevelsMusicAndTheChaseMusicWhileAnEnemyHasSeenThePlayer) {
    Runtime rt;
    auto& level = rt.CreateObject("LevelManager").AddComponent<KepLevelManager>();
    level.Music = "music_calm";
    SceneObject& guard = rt.CreateObject("Guard");
    auto& brain = guard.AddComponent<AIBrain>();
    for (const char* name : {"Patrol", "Chase", "Scan"}) brain.States.push_back(AIState{name, {}, {}});
    SceneObject& speaker = rt.CreateObject("Music");
    auto& source = speaker.AddComponent<AudioSource>();
    source.clip = "music_tense";  // the prefab's own: the level's wins
    source.loop = true;
    source.music = true;
    source.spatial = false;
    auto& music = speaker.AddComponent<LevelMusic>();
    const auto clips = [&] { return AudioMixer::Of(rt).PlayingClips(); };
    rt.Tick(0.02f);
    EXPECT_EQ(clips(), (std::vector<std::string>{"music_calm"}));

    struct Step {
        const char* state;
        const char* music;
    };
    // Chase comes twice to show that the switch works again after the music has calmed down.
    for (const Step& s : {Step{"Chase", "music_tense"}, Step{"Scan", "music_calm"}, Step{"Chase", "music_tense"}}) {
        brain.TransitionToState(s.state);
        for (int i = 0; i < 20; ++i) rt.Tick(0.02f);  // past the check interval
        EXPECT_EQ(clips(), (std::vector<std::string>{s.music})) << s.state;
        EXPECT_EQ(music.Wanted(), s.music);
    }
    // The brain is still in its Chase state here, so only the guard's inactivity can end the chase
    // music.
    guard.SetActive(false);  // a chaser gone (dead, another level) is no chase
    for (int i = 0; i < 20; ++i) rt.Tick(0.02f);
    EXPECT_EQ(clips(), (std::vector<std::string>{"music_calm"}));

    // With the chase clip cleared, an active chaser must leave the level's music playing.
    music.chaseClip.clear();
    guard.SetActive(true);
    brain.TransitionToState("Chase");
    for (int i = 0; i < 20; ++i) rt.Tick(0.02f);
    EXPECT_EQ(clips(), (std::vector<std::string>{"music_calm"})) << "no chase music asked for";
}

}  // namespace
}  // namespace kep
