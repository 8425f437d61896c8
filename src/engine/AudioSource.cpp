#include "engine/AudioSource.hpp"

#include <cmath>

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
    _playing = true;
    _time = 0.0f;
    ++_playCount;
}

void AudioSource::Stop() {
    _playing = false;
    _time = 0.0f;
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
    _time += GetRuntime().GetTime().unscaledDeltaTime;
    if (clipLength <= 0.0f || _time < clipLength) return;
    if (loop) {
        _time = std::fmod(_time, clipLength);
    } else {
        Stop();
    }
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("clipLength", &AudioSource::clipLength);
    t.Operation("Play", &AudioSource::Play);
    t.Operation("Stop", &AudioSource::Stop);
    t.Operation("SetVolume", &AudioSource::SetVolume);
}

}  // namespace kep
