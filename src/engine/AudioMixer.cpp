/*
 * Mixes the playing voices into interleaved stereo and keeps caption lines for those within
 * hearing. Start returns the id by which Move, Stop and IsPlaying find a voice; Mix advances its
 * sample cursor, while OnFrameEnd separately counts its age, removes finished sounds and refreshes
 * the captions. One mutex guards voices, captions, listener and volumes, so Mix may run on another
 * thread than the game's calls.
 */
#include "engine/AudioMixer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"

namespace kep {
namespace {

// NaN fails every comparison and can slip through a clamp, so it is turned into silence first.
float Unit(float v) { return std::isnan(v) ? 0.0f : Clamp01(v); }

}  // namespace

AudioMixer& AudioMixer::Of(Runtime& runtime) {
    if (auto* mixer = runtime.GetService<AudioMixer>()) return *mixer;
    return runtime.AddService(std::make_unique<AudioMixer>());
}

std::uint64_t AudioMixer::Start(const VoiceSettings& settings) {
    std::lock_guard lock(_mutex);
    Voice v;
    v.id = _next++;
    v.settings = settings;
    // Mix and OnFrameEnd dereference the clip unchecked, so a voice needs one from the start; a
    // clip without samples is allowed and Mix skips it.
    v.clip = _bank.Get(settings.clip);
    _voices.push_back(std::move(v));
    return _voices.back().id;
}

// The id of a voice that has ended matches nothing, and the call then changes nothing.
void AudioMixer::Move(std::uint64_t voice, Vec2 position, float volume) {
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices)
        if (v.id == voice) {
            v.settings.position = position;
            v.settings.volume = volume;
        }
}

void AudioMixer::Stop(std::uint64_t voice) {
    std::lock_guard lock(_mutex);
    std::erase_if(_voices, [&](const Voice& v) { return v.id == voice; });
}

std::uint64_t AudioMixer::PlayOnce(std::string clip, Vec2 position, bool spatial, float volume) {
    // Neither looping, music nor captioned, so OnFrameEnd drops it once the clip's length has
    // passed.
    return Start({std::move(clip), volume, false, spatial, false, position, "", false});
}

std::vector<std::string> AudioMixer::PlayingClips() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (const Voice& v : _voices) out.push_back(v.settings.clip);
    return out;
}

bool AudioMixer::IsPlaying(std::uint64_t voice) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.id == voice; });
}

std::size_t AudioMixer::VoiceCount() const {
    std::lock_guard lock(_mutex);
    return _voices.size();
}

void AudioMixer::SetListener(Vec2 position, Vec2 facing) {
    std::lock_guard lock(_mutex);
    _listener = position;
    const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y);
    // A zero or non-finite facing keeps the last direction. The stored vector must have length 1,
    // because panning and captions read its dot products as cosines.
    if (length > 1e-6f && std::isfinite(length)) _facing = facing * (1.0f / length);
}

void AudioMixer::SetVolumes(float master, float effects) {
    std::lock_guard lock(_mutex);
    _master = Unit(master);
    _effects = Unit(effects);
}

float AudioMixer::GainOf(const Voice& v, float& pan) const {
    pan = 0.0f;
    // Music ignores the effects volume: at volume 0.5, master 0.8 and effects 0.5, an effect gets
    // 0.2 and music 0.4.
    float gain = Unit(v.settings.volume) * _master * (v.settings.music ? 1.0f : _effects);
    if (!v.settings.spatial) return gain;
    const Vec2 d = v.settings.position - _listener;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // Without this, a NaN or infinite position would make the pan NaN and spoil the output
    // samples.
    if (!std::isfinite(distance)) return 0.0f;
    // Falls off linearly: half the radius gives half the gain, and beyond it the floor stops the
    // gain turning negative.
    gain *= std::max(0.0f, 1.0f - distance / kHearingRadius);
    // A source on top of the listener has no direction, so it stays centred and the division by
    // almost zero is avoided.
    if (distance > 1e-3f) {
        const Vec2 right{_facing.y, -_facing.x};
        // Facing (0, 1) makes right (1, 0); a source at offset (3, 4) is 5 away, so its pan is 3 /
        // 5 * 0.8 = 0.48. The 0.8 keeps a source directly to one side audible in the other ear.
        pan = std::clamp((d.x * right.x + d.y * right.y) / distance, -1.0f, 1.0f) * 0.8f;
    }
    return gain;
}

void AudioMixer::Mix(float* out, int frames, int sampleRate) {
    if (frames <= 0 || sampleRate <= 0) return;
    std::lock_guard lock(_mutex);
    // Clip samples per output frame, kept fractional so any output rate plays at the right pitch:
    // at twice the clip's rate the step is 0.5 and each sample is used twice.
    const double step = static_cast<double>(SoundClip::kSampleRate) / sampleRate;
    for (Voice& v : _voices) {
        const std::vector<float>& s = v.clip->samples;
        if (s.empty()) continue;
        float pan = 0.0f;
        const float gain = GainOf(v, pan);
        // Equal-power panning: the squares of left and right add up to gain squared, so loudness
        // holds as a source moves across. Centred, each side gets about 0.707 of the gain.
        const float left = gain * std::sqrt((1.0f - pan) * 0.5f);
        const float right = gain * std::sqrt((1.0f + pan) * 0.5f);
        for (int i = 0; i < frames; ++i) {
            if (v.cursor >= static_cast<double>(s.size())) {
                // The voice stays in the list, adding nothing more, until OnFrameEnd finds its
                // time is up.
                if (!v.settings.loop) break;
                // Keeps the overshoot past the end, so loops do not drift, and copes with a step
                // longer than the clip.
                v.cursor = std::fmod(v.cursor, static_cast<double>(s.size()));
            }
            const float sample = s[static_cast<std::size_t>(v.cursor)];
            // Adds to what the buffer already holds, so the caller must hand it over initialized,
            // with zeros for silence.
            out[2 * i] += sample * left;
            out[2 * i + 1] += sample * right;
            v.cursor += step;
        }
    }
    // Limits the finished sum, since voices that each fit the range can exceed it together.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::string AudioMixer::CaptionText(const std::string& caption, bool withDirection, Vec2 listener, Vec2 facing,
                                    Vec2 source) {
    const Vec2 d = source - listener;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // Too near to name a side; the negated comparison also catches a NaN distance.
    if (!withDirection || !(distance > 0.75f)) return "[" + caption + "]";
    // With a unit facing these are the cosine and sine of the source's angle, and 0.707 splits the
    // circle into four quarters. Facing (0, 1) with the source at offset (3, 1), ahead is about
    // 0.32 and side 0.95: "to the right".
    const float ahead = (d.x * facing.x + d.y * facing.y) / distance;
    const float side = (d.x * facing.y - d.y * facing.x) / distance;  // > 0: to the right
    const char* where = ahead > 0.707f    ? "ahead"
                        : ahead < -0.707f ? "behind you"
                        : side > 0.0f     ? "to the right"
                                          : "to the left";
    return "[" + caption + ", " + where + "]";
}

std::vector<std::string> AudioMixer::Captions() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (const Heard& h : _heard) out.push_back(h.text);
    return out;
}

void AudioMixer::OnFrameEnd(Runtime& runtime) {
    // Unscaled, because sounds and captions run in real time even when game time is slowed or
    // stopped.
    const float dt = runtime.GetTime().unscaledDeltaTime;
    std::lock_guard lock(_mutex);
    // Ageing comes before the refresh: voices still heard restore their line to the full linger
    // time below, and the others run out.
    for (Heard& h : _heard) h.left -= dt;
    // Judged by elapsed time and not the cursor, so a sound also ends when nothing calls Mix.
    std::erase_if(_voices, [&](Voice& v) {
        v.elapsed += dt;
        return !v.settings.loop && v.elapsed >= v.clip->Seconds();
    });
    for (const Voice& v : _voices) {
        // A source turned down to nothing (an enemy's steps beyond earshot) says nothing; the
        // settings' volumes do not count: captions serve those who play with the sound down.
        if (v.settings.caption.empty() || v.settings.music || !(Unit(v.settings.volume) > 0.0f)) continue;
        const Vec2 d = v.settings.position - _listener;
        // The same radius at which GainOf reaches zero, so captions and sound stop together; a NaN
        // distance is skipped too.
        if (v.settings.spatial && !(d.x * d.x + d.y * d.y < kHearingRadius * kHearingRadius)) continue;
        const std::string text =
            CaptionText(v.settings.caption, v.settings.captionDirection, _listener, _facing, v.settings.position);
        // A source that moves round the listener keeps one line, which says where it is now; two
        // sources saying the same share one.
        auto it = std::find_if(_heard.begin(), _heard.end(), [&](const Heard& h) { return h.voice == v.id; });
        if (it == _heard.end())
            it = std::find_if(_heard.begin(), _heard.end(), [&](const Heard& h) { return h.text == text; });
        // Sounds without an owner get a null scene, so their lines are not removed when a scene
        // unloads.
        const Scene* scene = v.settings.owner ? &v.settings.owner->GetScene() : nullptr;
        if (it == _heard.end())
            _heard.push_back({text, kCaptionLinger, scene, v.id});
        else
            *it = {text, kCaptionLinger, scene, v.id};
    }
    std::erase_if(_heard, [](const Heard& h) { return h.left <= 0.0f; });
    // A line renamed above may now say what another says: keep the first.
    for (auto it = _heard.begin(); it != _heard.end(); ++it)
        _heard.erase(std::remove_if(std::next(it), _heard.end(), [&](const Heard& h) { return h.text == it->text; }),
                     _heard.end());
}

void AudioMixer::OnSceneUnloading(Runtime&, Scene& scene) {
    std::lock_guard lock(_mutex);
    // Asked now, not when the voice started: an object moved to the persistent scene keeps its voice.
    std::erase_if(_voices, [&](const Voice& v) { return v.settings.owner && &v.settings.owner->GetScene() == &scene; });
    // Matches the scene noted at the line's last refresh, so the old scene's captions do not
    // linger into the next.
    std::erase_if(_heard, [&](const Heard& h) { return h.scene == &scene; });
}

}  // namespace kep
