/*
 * Turns a source's fields into voices of the runtime's mixer and keeps its own clock beside them.
 * Play fills a VoiceSettings and remembers the returned id, where 0 means no voice; Update pushes
 * position and volume to that voice and adds up the time. Disabling, destroying and reaching the
 * end of a clip that does not loop all go through Stop, so the id, the playing flag and the clock
 * are reset in one place. A content check for unknown clip names is registered separately.
 */
#include "engine/AudioSource.hpp"

#include <cmath>

#include "engine/AudioMixer.hpp"
#include "engine/ContentCheck.hpp"
#include "engine/Scene.hpp"
#include "engine/Log.hpp"
#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource " + GetObject().Path() + ": cannot play while disabled");
        return;
    }
    AudioMixer& mixer = AudioMixer::Of(GetRuntime());
    // The old voice goes first, because its id is overwritten by the next statement and it could
    // then no longer be stopped or moved.
    if (_voice != 0) mixer.Stop(_voice);
    _voice = mixer.Start({clip, Volume(), loop, spatial, music, GetTransform().Position().xy(), caption, captionDirection,
                           &GetObject()});
    _playing = true;
    _time = 0.0f;
    ++_playCount;
}

void AudioSource::Stop() {
    if (_voice != 0) {
        // GetService rather than Of, since stopping has no need to make a mixer that does not
        // exist yet.
        if (auto* mixer = GetRuntime().GetService<AudioMixer>()) mixer->Stop(_voice);
        _voice = 0;
    }
    _playing = false;
    _time = 0.0f;
}

void AudioSource::OnDestroy() {
    Stop();
}

float AudioSource::Volume() const {
    return std::isnan(volume) ? 0.0f : Clamp01(volume);
}

void AudioSource::SetVolume(float value) {
    volume = std::isnan(value) ? 0.0f : Clamp01(value);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    if (!_playing) return;
    if (_voice != 0)
        if (auto* mixer = GetRuntime().GetService<AudioMixer>())
            mixer->Move(_voice, GetTransform().Position().xy(), Volume());
    _time += GetRuntime().GetTime().unscaledDeltaTime;
    if (clipLength <= 0.0f || _time < clipLength) return;
    if (loop) {
        // fmod instead of one subtraction, so a frame longer than the clip still lands inside it:
        // with clipLength 1, a time of 2.25 becomes 0.25.
        _time = std::fmod(_time, clipLength);
    } else {
        Stop();
    }
}

void AddAudioContentChecks() {
    static const bool added = [] {
        // A misspelt clip plays nothing, silently: name it in `kep check`.
        AddContentCheck([](const Scene* scene, const std::string& file, ContentLibrary&, std::vector<DataError>& errors) {
            // CheckContent also runs each hook once with a null scene, for checks of the content
            // as a whole.
            if (!scene) return;
            scene->Visit([&](SceneObject& object) {
                for (const AudioSource* source : object.GetComponents<AudioSource>())
                    if (!source->clip.empty() && !SoundBank::Knows(source->clip)) {
                        std::string known;
                        for (const std::string& name : SoundBank::Names()) known += (known.empty() ? "" : ", ") + name;
                        errors.push_back({file, "", object.Path() + ": the audio source's clip '" + source->clip +
                                                        "' is none of the game's sounds (" + known + ")"});
                    }
                return true;
            });
        });
        return true;
    }();
    (void)added;
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("clipLength", &AudioSource::clipLength);
    t.Field("spatial", &AudioSource::spatial);
    t.Field("music", &AudioSource::music);
    t.Field("caption", &AudioSource::caption);
    t.Field("captionDirection", &AudioSource::captionDirection);
    t.Operation("Play", &AudioSource::Play);
    t.Operation("Stop", &AudioSource::Stop);
    t.Operation("SetVolume", &AudioSource::SetVolume);
}

}  // namespace kep
