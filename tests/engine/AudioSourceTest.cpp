// The silent audio source: what plays, for how long, how loud and how often.
#include <gtest/gtest.h>

#include "engine/AudioSource.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {
namespace {

TEST(AudioSourceTest, PlaysForItsClipLengthInUnscaledTimeLoopsOrUntilStopped) {
    Runtime rt;
    rt.GetTime().timeScale = 0.0f;  // a paused game still finishes its sounds
    auto& once = rt.CreateObject("Once").AddComponent<AudioSource>();
    once.clip = "door";
    once.clipLength = 0.5f;
    auto& looping = rt.CreateObject("Loop").AddComponent<AudioSource>();
    looping.loop = true;
    looping.clipLength = 0.4f;
    auto& endless = rt.CreateObject("Endless").AddComponent<AudioSource>();
    endless.clipLength = 0.0f;
    // Ticked once before any Play, to show that a source without playOnAwake stays silent by
    // itself.
    rt.Tick(0.1f);
    EXPECT_FALSE(once.IsPlaying()) << "not playOnAwake";

    for (AudioSource* s : {&once, &looping, &endless}) s->Play();
    // Four ticks make 0.4 s, short of the 0.5 s clip. The sum of 0.1f steps is not exact, hence
    // the tolerance below.
    for (int i = 0; i < 4; ++i) rt.Tick(0.1f);
    EXPECT_TRUE(once.IsPlaying());
    EXPECT_NEAR(once.PlaybackTime(), 0.4f, 1e-5f);
    rt.Tick(0.1f);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_FLOAT_EQ(once.PlaybackTime(), 0.0f);
    EXPECT_TRUE(looping.IsPlaying());
    // Five ticks make 0.5 s, and 0.5 - 0.4 leaves 0.1 s into the second round. A source that has
    // finished goes back to time 0 instead.
    EXPECT_NEAR(looping.PlaybackTime(), 0.1f, 1e-5f) << "wrapped at 0.4";

    // A clipLength of 0 means no known end: five more seconds do not finish it, and Stop does.
    for (int i = 0; i < 50; ++i) rt.Tick(0.1f);
    EXPECT_TRUE(endless.IsPlaying());
    endless.Stop();
    EXPECT_FALSE(endless.IsPlaying());

    once.Play();
    once.Play();  // restarts
    // One Play near the start and two here. A restart counts as a play and sets the time back to
    // 0.
    EXPECT_EQ(once.PlayCount(), 3);
    EXPECT_FLOAT_EQ(once.PlaybackTime(), 0.0f);
}

TEST(AudioSourceTest, PlaysOnEnablingStopsOnDisablingAndRefusesWhileDisabled) {
    Runtime rt;
    LogCapture log;
    SceneObject& o = rt.CreateObject("Walker");
    o.SetActive(false);
    auto& source = o.AddComponent<AudioSource>();
    source.playOnAwake = true;
    source.loop = true;
    // A refused Play leaves the count at 0 and logs a warning naming the object, so the plays
    // counted below come from enabling.
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.PlayCount(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioSource Walker: cannot play while disabled"));

    o.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    source.SetEnabled(true);
    // One play from SetActive(true) and one from SetEnabled(true).
    EXPECT_EQ(source.PlayCount(), 2) << "every enabling plays again";

    // Written straight to the field, 3 stays there, and Volume() limits it on reading. SetVolume
    // limits before it stores, so -0.5 leaves 0 in the field itself.
    source.volume = 3.0f;  // as data may write it
    EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
    source.SetVolume(-0.5f);
    EXPECT_FLOAT_EQ(source.volume, 0.0f);
    source.SetVolume(0.25f);
    EXPECT_FLOAT_EQ(source.Volume(), 0.25f);
}

TEST(AudioSourceTest, IsRegisteredForSceneData) {
    TypeRegistry registry;
    RegisterEngineTypes(registry);
    const TypeInfo* info = registry.Find("AudioSource");
    ASSERT_NE(info, nullptr);
    // Scene data refers to these fields and operations by name, so renaming one must be matched in
    // the data.
    for (const char* field : {"clip", "volume", "loop", "playOnAwake", "clipLength"})
        EXPECT_NE(info->FindField(field), nullptr) << field;
    for (const char* op : {"Play", "Stop", "SetVolume"}) EXPECT_NE(info->FindOperation(op), nullptr) << op;
}

}  // namespace
}  // namespace kep
