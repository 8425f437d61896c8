// The sounds the game makes, mixed: loudness by volume, settings and distance, side by facing,
// one-shots ending, and the captions shown for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/AudioMixer.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneManager.hpp"
#include "engine/SceneObject.hpp"
#include "engine/SoundBank.hpp"

namespace kep {
namespace {

// Peak of each channel over a tenth of a second at 44.1 kHz.
std::pair<float, float> Peaks(AudioMixer& mixer) {
    // The buffer is interleaved stereo, two floats for each frame, while Mix is given the number
    // of frames. 4410 frames at 44100 a second make the tenth of a second.
    std::vector<float> out(2 * 4410, 0.0f);
    mixer.Mix(out.data(), 4410, 44100);
    float l = 0.0f, r = 0.0f;
    // Even positions hold the left channel and odd ones the right, so the loop steps a frame at a
    // time.
    for (std::size_t i = 0; i < out.size(); i += 2) {
        l = std::max(l, std::abs(out[i]));
        r = std::max(r, std::abs(out[i + 1]));
    }
    return {l, r};
}

TEST(SoundBankTest, EveryNamedSoundIsMadeTheSameEachTimeAndStaysInRange) {
    // Two banks are used so that equal samples show the sounds are made the same way, not that one
    // stored clip was returned twice. Reuse within a single bank is checked separately, by
    // comparing pointers.
    SoundBank a, b;
    for (const std::string& name : SoundBank::Names()) {
        const auto clip = a.Get(name);
        ASSERT_FALSE(clip->samples.empty()) << name;
        EXPECT_EQ(clip->samples, b.Get(name)->samples) << name;
        EXPECT_TRUE(std::all_of(clip->samples.begin(), clip->samples.end(),
                                [](float s) { return s >= -1.0f && s <= 1.0f; }))
            << name;
        EXPECT_EQ(a.Get(name), clip) << "made once";
    }
    // An unknown name gives an empty clip, not null, so a caller can read its samples without a
    // check. Knows is the way to tell that the name was wrong.
    EXPECT_TRUE(a.Get("no_such_sound")->samples.empty());
    EXPECT_FALSE(SoundBank::Knows("no_such_sound"));
}

TEST(AudioMixerTest, LoudnessFollowsVolumeSettingsAndDistanceAndSideFollowsFacing) {
    Runtime rt;
    AudioMixer& mixer = AudioMixer::Of(rt);
    mixer.SetListener({0, 0}, {0, 1});  // facing up: +x is to the right
    const std::uint64_t right = mixer.Start({"alarm", 1.0f, true, true, false, {3, 0}, "", false});
    auto [l, r] = Peaks(mixer);
    EXPECT_GT(r, 0.1f);
    EXPECT_GT(r, l * 2.0f) << "a source to the right is louder on the right";

    // One unit past the hearing radius must give exact silence in both channels, not merely a
    // faint sound.
    mixer.Move(right, {AudioMixer::kHearingRadius + 1.0f, 0}, 1.0f);
    EXPECT_EQ(Peaks(mixer), (std::pair<float, float>{0.0f, 0.0f})) << "out of hearing";
    mixer.Move(right, {1, 0}, 1.0f);
    const float near = Peaks(mixer).second;
    mixer.Move(right, {7, 0}, 1.0f);
    EXPECT_LT(Peaks(mixer).second, near * 0.7f) << "quieter further off";

    // The source goes back to the place where it was just heard, so the silence can come from the
    // volume alone. The next line restores volume 1 for the same reason before the effects volume
    // is turned off.
    mixer.Move(right, {1, 0}, 0.0f);
    EXPECT_EQ(Peaks(mixer).second, 0.0f) << "volume 0";
    mixer.Move(right, {1, 0}, 1.0f);
    mixer.SetVolumes(1.0f, 0.0f);
    EXPECT_EQ(Peaks(mixer).second, 0.0f) << "effects off";
    // The alarm is still playing but muted by the effects volume, so anything heard now must be
    // the music.
    const std::uint64_t music = mixer.Start({"music_calm", 1.0f, true, false, true, {}, "", false});
    EXPECT_GT(Peaks(mixer).first, 0.0f) << "music ignores the effects volume";
    // The effects volume returns to 1 in the same call, so both voices would sound if the master
    // volume did not silence them.
    mixer.SetVolumes(std::nanf(""), 1.0f);
    EXPECT_EQ(Peaks(mixer), (std::pair<float, float>{0.0f, 0.0f})) << "master off (NaN reads as 0)";
    mixer.Stop(music);
    mixer.Stop(right);
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(AudioMixerTest, OneShotsEndByThemselvesAndCaptionsLingerAMomentAfter) {
    Runtime rt;
    AudioMixer& mixer = AudioMixer::Of(rt);
    mixer.SetListener({0, 0}, {1, 0});
    mixer.SetVolumes(0.0f, 0.0f);  // captions are for playing with the sound down too
    // Five voices with captions, of which two may be shown. The footstep at x = -4 is behind a
    // listener facing +x and asks for a direction with its last flag; the screech does not ask.
    // The music is left out, as are the distant alarm and the walk at volume 0.
    const std::uint64_t step = mixer.Start({"footstep", 1.0f, false, true, false, {-4, 0}, "footsteps", true});
    mixer.Start({"enemy_screech", 1.0f, true, true, false, {2, 0.1f}, "screech", false});
    mixer.Start({"music_tense", 1.0f, true, false, true, {}, "music", false});
    mixer.Start({"alarm", 1.0f, true, true, false, {40, 0}, "alarm", false});  // out of hearing
    mixer.Start({"enemy_walk", 0.0f, true, true, false, {1, 0}, "heavy footsteps", false});  // turned down by its owner
    rt.Tick(0.05f);
    EXPECT_EQ(mixer.Captions(), (std::vector<std::string>{"[footsteps, behind you]", "[screech]"}));
    // 0.25 s have now passed, more than the footstep's 0.18 s, so its voice is gone while its
    // caption is still listed.
    rt.Tick(0.2f);
    EXPECT_FALSE(mixer.IsPlaying(step)) << "the footstep clip is 0.18 s";
    EXPECT_EQ(mixer.Captions().front(), "[footsteps, behind you]") << "still shown after it ended";
    // Eight more ticks add 1.6 s, long enough for the lingering caption to go. The screech loops,
    // so its line stays.
    for (int i = 0; i < 8; ++i) rt.Tick(0.2f);
    EXPECT_EQ(mixer.Captions(), (std::vector<std::string>{"[screech]"}));
}

TEST(AudioMixerTest, CaptionDirectionIsTakenFromTheListenersFacing) {
    const Vec2 up{0, 1};
    const Vec2 east{1, 0};
    struct Case {
        Vec2 facing;
        Vec2 source;
        const char* text;
    };
    // The larger of the forward and sideways parts decides the word. Facing up, {-5, 1} is 5 to
    // the left and 1 ahead, so it is to the left; facing east, {4, -3} is 4 ahead and 3 to the
    // right, so it is ahead. At {0.2, 0.1} the source is too close to have a direction.
    for (const Case& c : {Case{up, {0, 5}, "[steps, ahead]"}, Case{up, {0, -5}, "[steps, behind you]"},
                          Case{up, {5, 0}, "[steps, to the right]"}, Case{up, {-5, 1}, "[steps, to the left]"},
                          Case{up, {0.2f, 0.1f}, "[steps]"},
                          // turned east, the same places are somewhere else
                          Case{east, {0, 5}, "[steps, to the left]"}, Case{east, {0, -5}, "[steps, to the right]"},
                          Case{east, {-5, 0.5f}, "[steps, behind you]"}, Case{east, {4, -3}, "[steps, ahead]"}})
        EXPECT_EQ(AudioMixer::CaptionText("steps", true, {0, 0}, c.facing, c.source), c.text)
            << c.source.x << "," << c.source.y;
    // The source is straight behind, yet with the flag off no direction is added.
    EXPECT_EQ(AudioMixer::CaptionText("alarm", false, {0, 0}, up, {0, -5}), "[alarm]");
}

TEST(AudioMixerTest, ASourceThatMovesRoundTheListenerKeepsOneCaptionSayingWhereItIsNow) {
    Runtime rt;
    AudioMixer& mixer = AudioMixer::Of(rt);
    mixer.SetListener({0, 0}, {1, 0});
    const std::uint64_t hum = mixer.Start({"drone_hum", 1.0f, true, true, false, {4, 0}, "drone humming", true});
    mixer.Start({"enemy_walk", 1.0f, true, true, false, {-4, 0}, "heavy footsteps", true});
    rt.Tick(0.05f);
    EXPECT_EQ(mixer.Captions(), (std::vector<std::string>{"[drone humming, ahead]", "[heavy footsteps, behind you]"}));
    // For a listener facing +x, +y is on the left. The line must change in place and keep its
    // position at the top of the list.
    mixer.Move(hum, {0, 4}, 1.0f);
    rt.Tick(0.05f);
    EXPECT_EQ(mixer.Captions(), (std::vector<std::string>{"[drone humming, to the left]", "[heavy footsteps, behind you]"}))
        << "the old direction does not linger beside the new one";
    const std::uint64_t second = mixer.Start({"drone_hum", 1.0f, true, true, false, {0, 5}, "drone humming", true});
    rt.Tick(0.05f);
    EXPECT_EQ(mixer.Captions().size(), 2u) << "two drones on one side share a line";
    // The second drone leaves the shared line once its direction differs. Its new text goes to the
    // end of the list, and the first drone's line is untouched.
    mixer.Move(second, {5, 0}, 1.0f);
    rt.Tick(0.05f);
    EXPECT_EQ(mixer.Captions(), (std::vector<std::string>{"[drone humming, to the left]", "[heavy footsteps, behind you]",
                                                          "[drone humming, ahead]"}));
}

TEST(AudioMixerTest, ASourcesVoiceFollowsItFromPlayToStopDisableAndDestroy) {
    Runtime rt;
    SceneObject& o = rt.CreateObject("Speaker");
    auto& source = o.AddComponent<AudioSource>();
    source.clip = "enemy_walk";
    source.loop = true;
    source.caption = "heavy steps";
    rt.Tick(0.02f);
    AudioMixer& mixer = AudioMixer::Of(rt);
    source.Play();
    source.Play();  // restarting keeps one voice
    EXPECT_EQ(mixer.VoiceCount(), 1u);
    o.GetTransform().SetPosition(Vec2{3, 0});
    rt.Tick(0.02f);
    EXPECT_EQ(mixer.Captions(), (std::vector<std::string>{"[heavy steps]"}));
    source.Stop();
    // No Tick comes between Stop and this check, nor after SetActive(false) below: both must drop
    // the voice at once. Destroying the object is checked after a Tick.
    EXPECT_EQ(mixer.VoiceCount(), 0u);
    source.Play();
    o.SetActive(false);
    EXPECT_EQ(mixer.VoiceCount(), 0u);
    o.SetActive(true);
    // The source does not have playOnAwake set, so switching the object on again does not restart
    // it and Play has to be called.
    source.Play();
    rt.Destroy(o);
    rt.Tick(0.02f);
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

}  // namespace
}  // namespace kep

namespace kep {
namespace {

TEST(AudioMixerTest, AOneShotPlaysToItsEndWithoutASourceAndIsListedByClip) {
    Runtime rt;
    AudioMixer& mixer = AudioMixer::Of(rt);
    mixer.PlayOnce("pickup", {2, 0}, true);
    mixer.PlayOnce("ui_click", {500, 0}, false);  // not spatial: heard wherever it is
    EXPECT_EQ(mixer.PlayingClips(), (std::vector<std::string>{"pickup", "ui_click"}));
    EXPECT_GT(Peaks(mixer).first, 0.0f);
    // The first Tick outlasts the 0.06 s click but not the pick-up. After the second, 0.3 s of
    // ticks in all, the pick-up has ended as well.
    rt.Tick(0.1f);
    EXPECT_EQ(mixer.PlayingClips(), (std::vector<std::string>{"pickup"})) << "the click is 0.06 s";
    rt.Tick(0.2f);
    EXPECT_TRUE(mixer.PlayingClips().empty());
    EXPECT_TRUE(mixer.Captions().empty()) << "one-shots have no caption";
}

TEST(AudioMixerTest, ASourceThatPlaysOnAwakeIsHeardWhenItsObjectIsSwitchedOn) {
    Runtime rt;
    SceneObject& lights = rt.CreateObject("AlarmLights");
    auto& alarm = lights.AddComponent<AudioSource>();
    alarm.clip = "alarm";
    alarm.loop = true;
    // Set when the component is already on an active object, so the enabling that came with
    // AddComponent has passed. Switching the object off and on below gives the source another
    // enabling, and that one starts it.
    alarm.playOnAwake = true;
    alarm.spatial = false;
    alarm.caption = "alarm";
    lights.SetActive(false);
    rt.Tick(0.02f);
    lights.SetActive(true);
    rt.Tick(0.02f);
    EXPECT_TRUE(alarm.IsPlaying());
    EXPECT_EQ(AudioMixer::Of(rt).Captions(), (std::vector<std::string>{"[alarm]"}));
}

}  // namespace
}  // namespace kep

namespace kep {
namespace {

// The security wing's alarm once went on sounding, captioned, in the level the player walked into.
TEST(AudioMixerTest, ALevelsVoicesAndCaptionsEndWithItButPersistentSourcesAndOneShotsPlayOn) {
    Runtime rt;
    // Fills in the fields after AddComponent. The alarm, built while its scene loads, starts
    // through playOnAwake; the radio, on an object that is already live, needs the explicit Play
    // below.
    const auto speaker = [](SceneObject& o, const char* clip, const char* caption) -> AudioSource& {
        auto& source = o.AddComponent<AudioSource>();
        source.clip = clip;
        source.loop = true;
        source.playOnAwake = true;
        source.spatial = false;
        source.caption = caption;
        return source;
    };
    rt.Scenes().RegisterScene("Wing", "", [&](Scene& s) {
        speaker(s.CreateObject("Alarm"), "alarm", "alarm");
        return true;
    });
    rt.Scenes().RegisterScene("Next", "", [](Scene& s) {
        s.CreateObject("Quiet");
        return true;
    });
    SceneObject& radio = rt.CreateObject("Radio");
    speaker(radio, "music_calm", "radio").Play();  // awake already: playOnAwake came too late
    // Keeps the radio through both scene loads. Without it the radio would belong to a level and
    // end with it.
    rt.DontDestroyOnLoad(radio);
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("Wing"));
    rt.Tick(0.02f);
    AudioMixer& mixer = AudioMixer::Of(rt);
    ASSERT_EQ(mixer.Captions(), (std::vector<std::string>{"[radio]", "[alarm]"}));
    // Started just before the change of level so that it is still sounding after the 0.02 s tick.
    // A one-shot has no source object, so the end of a level has nothing to stop it through.
    mixer.PlayOnce("pickup", {}, false);

    // LoadSceneNow above takes effect within the call, while this request is followed by a Tick
    // before anything is checked.
    rt.Scenes().LoadScene("Next");
    rt.Tick(0.02f);
    EXPECT_EQ(mixer.PlayingClips(), (std::vector<std::string>{"music_calm", "pickup"}))
        << "the alarm stops with its level; the radio and the pick-up play on";
    EXPECT_EQ(mixer.Captions(), (std::vector<std::string>{"[radio]"})) << "no caption lingers into the next level";
    // Waits out the linger time, so the radio's caption can be there only because the radio still
    // plays.
    rt.Tick(AudioMixer::kCaptionLinger + 0.1f);
    EXPECT_EQ(mixer.Captions(), (std::vector<std::string>{"[radio]"}));
}

}  // namespace
}  // namespace kep
