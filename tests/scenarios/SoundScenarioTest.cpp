// What the player hears in the shipped game, and how a pad is rebound: the clips the mixer plays on
// scripted input (clicks, a pick-up, the flashlight, walking and running, each level's music), the
// captions with their direction, and the pad rows of the settings screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "ShippedGameFixture.hpp"
#include "engine/AudioMixer.hpp"
#include "engine/Prefs.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneManager.hpp"
#include "game/flow/KeyBindings.hpp"
#include "game/flow/SettingsScreen.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Text.hpp"

#include "Sound.hpp"

#include "InputScript.hpp"
#include "ScriptPlayer.hpp"

namespace kep {
namespace {

class SoundScenario : public ShippedGameFixture {
  protected:
    SoundScenario() : ShippedGameFixture("kep-sound") {}

    static constexpr float kStep = 1.0f / 60.0f;  // as the scripts count frames

    // Plays a script to its end, noting the first frame each clip and caption was heard.
    void Play(app::InputScript script) {
        app::ScriptPlayer input(std::move(script));
        for (long f = 1; f <= input.LastFrame(); ++f) {
            input.BeforeFrame(f, *rt);
            ASSERT_EQ(input.Failure(), "");
            rt->Tick(kStep);
            Listen(f);
            if (afterFrame) afterFrame(f);
            if (input.QuitAfter(f)) break;
        }
    }
    void Play(const std::string& text, const std::string& name) {
        std::string error;
        auto script = app::ParseInputScript(text, name, error);
        ASSERT_TRUE(script) << error;
        Play(std::move(*script));
    }
    void PlayFile(const std::string& file) {
        std::string error;
        auto script = app::LoadInputScript(file, error);
        ASSERT_TRUE(script) << error;
        Play(std::move(*script));
    }
    void Listen(long frame) {
        AudioMixer& mixer = AudioMixer::Of(*rt);
        for (const std::string& clip : mixer.PlayingClips()) heard.try_emplace(clip, frame);
        for (const std::string& caption : mixer.Captions()) captions.try_emplace(caption, frame);
    }
    [[nodiscard]] long HeardAt(const std::string& clip) const {
        const auto it = heard.find(clip);
        return it == heard.end() ? -1 : it->second;
    }
    [[nodiscard]] bool Playing(const std::string& clip) {
        const auto clips = AudioMixer::Of(*rt).PlayingClips();
        return std::find(clips.begin(), clips.end(), clip) != clips.end();
    }
    [[nodiscard]] std::string Status() {
        const auto* status = rt->Find("SettingsCanvas/Settings/Panel/Status");
        const auto* text = status ? status->GetComponent<Text>() : nullptr;
        return text ? text->text : "";
    }

    std::map<std::string, long> heard;
    std::map<std::string, long> captions;
    std::function<void(long)> afterFrame;  // a check of each frame, when set
};

TEST_F(SoundScenario, EachEventOfLevel2sFlashlightWalkIsHeardWithItsOwnClip) {
    ASSERT_TRUE(rt->Scenes().LoadSceneNow("Level2"));
    PlayFile("content/scripts/flashlight.txt");
    // flashlight.txt: the flashlight picked up on the way east, switched on at 173, a run from 310.
    EXPECT_EQ(HeardAt("music_calm"), 1) << "Level2's music, from its level manager";
    EXPECT_GT(HeardAt("footstep"), 0);
    EXPECT_GT(HeardAt("pickup"), 40);
    EXPECT_LT(HeardAt("pickup"), 173) << "before the light it gave could be switched on";
    EXPECT_GE(HeardAt("flashlight_click"), 173);
    EXPECT_LT(HeardAt("flashlight_click"), 176);
    EXPECT_GE(HeardAt("run"), 310) << "running sounds unlike walking, and only while running";
    EXPECT_EQ(HeardAt("ui_click"), -1) << "no button was pressed";
}

TEST_F(SoundScenario, ButtonsClickAndEachLevelPlaysItsOwnMusic) {
    Play("5 click Menu/SettingsButton\n6 quit\n", "click");
    EXPECT_TRUE(Playing("ui_click"));
    EXPECT_EQ(rt->GetPrefs().GetInt(SettingsScreen::CaptionsKey, -1), -1) << "captions are on until turned off";
    Play("1 click SettingsCanvas/Settings/Panel/Captions\n2 quit\n", "captions");
    EXPECT_EQ(rt->GetPrefs().GetInt(SettingsScreen::CaptionsKey, 1), 0);
    const auto* label = rt->Find("SettingsCanvas/Settings/Panel/Captions/Label")->GetComponent<Text>();
    EXPECT_EQ(label->text, "Captions: Off");
    Play("1 click SettingsCanvas/Settings/Panel/Back\n2 quit\n", "back");
    EXPECT_TRUE(Playing("ui_click")) << "a button that closes its screen still clicks";

    struct Case {
        const char* level;
        const char* music;
    };
    for (const Case& c : {Case{"Level1", "music_calm"}, Case{"Workshop", "music_calm"},
                          Case{"Storeroom", "music_calm"}, Case{"SecurityWing", "music_tense"},
                          Case{"PowerWing", "music_tense"}, Case{"FacilityExit", "music_tense"}}) {
        ASSERT_TRUE(rt->Scenes().LoadSceneNow(c.level)) << c.level;
        Run(10);
        EXPECT_TRUE(Playing(c.music)) << c.level;
        EXPECT_FALSE(Playing(std::string(c.music) == "music_calm" ? "music_tense" : "music_calm")) << c.level;
    }
}

TEST_F(SoundScenario, TheVolumeSlidersApplyAtOnce) {
    app::InstallSoundListener(*rt);
    AudioMixer& mixer = AudioMixer::Of(*rt);
    // The same stretch of the alarm each time, at whatever volumes the settings gave the mixer.
    const auto peak = [&] {
        const std::uint64_t alarm = mixer.Start({"alarm", 1.0f, true, false, false, {}, "", false});
        std::vector<float> out(2 * 2205, 0.0f);
        mixer.Mix(out.data(), 2205, 44100);
        mixer.Stop(alarm);
        return *std::max_element(out.begin(), out.end());
    };
    Play("1 click Menu/SettingsButton\n10 quit\n", "settings");  // past the click
    const float before = peak();
    ASSERT_GT(before, 0.1f);
    struct Case {
        const char* slider;
        float at;  // across the slider, 0..1
    };
    for (const Case& c : {Case{"EffectsVolume", 0.5f}, Case{"EffectsVolume", 0.0f}, Case{"MasterVolume", 0.0f}}) {
        const UiRect r = RectTransform::ScreenRectOf(*rt->Find(std::string("SettingsCanvas/Settings/Panel/") + c.slider));
        const float x = r.x + 1.0f + (r.width - 2.0f) * c.at;
        Play("1 click " + std::to_string(x) + "," + std::to_string(r.Center().y) + "\n2 quit\n", c.slider);
        const Prefs& prefs = rt->GetPrefs();
        const float gain = prefs.GetFloat("MasterVolume", 1.0f) * prefs.GetFloat("EffectsVolume", 1.0f);
        EXPECT_NEAR(gain, c.at, 0.1f) << c.slider;
        EXPECT_NEAR(peak(), before * gain, before * 0.05f) << c.slider << " at " << c.at << ", the next frame";
    }
}

TEST_F(SoundScenario, TheSecurityWingsDronesAreHeardAndCaptionedWithTheirDirection) {
    ASSERT_TRUE(rt->Scenes().LoadSceneNow("SecurityWing"));
    Play("1 axis Horizontal 1\n120 axis Horizontal 0\n180 quit\n", "walk");
    EXPECT_GT(HeardAt("drone_hum"), 0);
    const bool directed = std::any_of(captions.begin(), captions.end(), [](const auto& c) {
        return c.first.rfind("[drone humming, ", 0) == 0;
    });
    EXPECT_TRUE(directed) << "captions seen: " << [&] {
        std::string all;
        for (const auto& [text, frame] : captions) all += text + " ";
        return all;
    }();
}

// The alarm once went on sounding, captioned, through the loading screen and into the power wing.
TEST_F(SoundScenario, TheSecurityWingsAlarmEndsWithTheWingAndIsNeitherHeardNorReadInThePowerWing) {
    ASSERT_TRUE(rt->Scenes().LoadSceneNow("SecurityWing"));
    long leftAt = -1;
    std::string after;  // whatever of the alarm got through
    afterFrame = [&](long f) {
        if (rt->Scenes().ActiveSceneName() == "SecurityWing") return;
        if (leftAt < 0) leftAt = f;
        const auto captionsNow = AudioMixer::Of(*rt).Captions();
        if (Playing("alarm")) after += "the alarm at frame " + std::to_string(f) + "; ";
        if (std::find(captionsNow.begin(), captionsNow.end(), "[alarm]") != captionsNow.end())
            after += "its caption in " + rt->Scenes().ActiveSceneName() + " at frame " + std::to_string(f) + "; ";
    };
    // Seen by the corridor's drone below the north doors, then east through the door under the chase.
    Play("1 axis Horizontal 1\n118 axis Horizontal 0\n470 axis Horizontal 1\n700 axis Horizontal 0\n"
         "705 press Interact\n780 quit\n",
         "alarm then the power wing");
    EXPECT_GT(HeardAt("alarm"), 0);
    EXPECT_GT(captions.count("[alarm]"), 0u);
    EXPECT_EQ(rt->Scenes().ActiveSceneName(), "PowerWing");
    EXPECT_GT(leftAt, HeardAt("alarm"));
    EXPECT_EQ(after, "");
}

TEST_F(SoundScenario, PadButtonsAreReboundBesideTheKeysRefusedOnConflictAndKeptAfterARestart) {
    // Up to the first refusal, to read the status line.
    Play("10 click Menu/SettingsButton\n20 click SettingsCanvas/Settings/Panel/Pad/Pause\n30 pad Back\n"
         "40 click SettingsCanvas/Settings/Panel/Pad/Run\n50 pad A\n51 quit\n",
         "pad-start");
    EXPECT_EQ(Status(), "A is already used by Interact: Run unchanged");
    EXPECT_EQ(PadBindings::ButtonFor(rt->GetPrefs(), "Pause"), "Back");
    EXPECT_EQ(PadBindings::ButtonFor(rt->GetPrefs(), "Run"), "Left Trigger");

    QuitAndRestart();
    PlayFile("content/scripts/pad.txt");  // rebinds again (the same), refuses, cancels, then plays
    const Prefs& prefs = rt->GetPrefs();
    EXPECT_EQ(PadBindings::ButtonFor(prefs, "Pause"), "Back");
    EXPECT_EQ(PadBindings::ButtonFor(prefs, "Crouch"), "B") << "the d-pad is refused";
    EXPECT_EQ(PadBindings::ButtonFor(prefs, "Action"), "X") << "B cancelled";
    EXPECT_EQ(PadBindings::ButtonFor(prefs, "Inventory"), "Y") << "Esc cancelled";
    EXPECT_EQ(KeyBindings::KeyFor(prefs, "Pause"), "Escape") << "the key stays";

    QuitAndRestart();
    EXPECT_EQ(PadBindings::ButtonFor(rt->GetPrefs(), "Pause"), "Back") << "kept in the settings store";
}

TEST_F(SoundScenario, AnAnswerGivenWithTheMenusSubmitStartsNoNewWait) {
    Play("1 click Menu/SettingsButton\n2 quit\n", "settings");
    // Enter and the pad's A are Submit to the menus too: the answer also clicks the row under the
    // pointer, a frame later.
    struct Case {
        const char* row;
        const char* answer;
        const char* says;
    };
    for (const Case& c : {Case{"Pad/Interact", "pad A", "Interact is now A on the pad"},
                          Case{"Keys/Run", "keyboard Return", "Run is now Return"}}) {
        const UiRect r = RectTransform::ScreenRectOf(*rt->Find(std::string("SettingsCanvas/Settings/Panel/") + c.row));
        const std::string at = std::to_string(r.Center().x) + "," + std::to_string(r.Center().y);
        Play("1 pointer " + at + "\n2 key Submit\n10 key Submit\n10 " + c.answer + "\n20 quit\n", c.row);
        EXPECT_EQ(Status(), c.says) << c.row;
    }
    EXPECT_EQ(KeyBindings::KeyFor(rt->GetPrefs(), "Run"), "Return");
}

}  // namespace
}  // namespace kep
