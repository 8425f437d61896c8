#include "engine/SoundBank.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace kep {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRate = SoundClip::kSampleRate;

// A small repeatable noise source, so every run makes the same clips.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

// Adds a tone gliding from `from` to `to` Hz, shaped by an attack/decay envelope.
void Tone(std::vector<float>& out, float start, float seconds, float from, float to, float gain,
          float attack = 0.005f) {
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t count = static_cast<std::size_t>(seconds * kRate);
    float phase = 0.0f;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = from + (to - from) * (t / seconds);
        phase += 2.0f * kPi * f / kRate;
        const float env = std::min(1.0f, t / attack) * (1.0f - t / seconds);
        out[first + i] += gain * env * std::sin(phase);
    }
}

// Adds filtered noise: `smooth` near 1 is a dull thud, near 0 a hiss.
void Burst(std::vector<float>& out, float start, float seconds, float gain, float smooth, Noise& noise) {
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t count = static_cast<std::size_t>(seconds * kRate);
    float low = 0.0f;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        low = smooth * low + (1.0f - smooth) * noise.Next();
        const float env = std::min(1.0f, t / 0.003f) * std::exp(-t * 6.0f / seconds);
        out[first + i] += gain * env * low;
    }
}

std::vector<float> Footstep(float gain) {
    Noise n;
    auto out = Silence(0.18f);
    Burst(out, 0.0f, 0.12f, gain, 0.85f, n);
    Tone(out, 0.0f, 0.08f, 110.0f, 70.0f, gain * 0.5f);
    return out;
}

// A running step: a shorter, harder thud with a bright scuff of the sole after it.
std::vector<float> RunStep() {
    Noise n;
    auto out = Silence(0.16f);
    Burst(out, 0.0f, 0.08f, 0.6f, 0.8f, n);
    Tone(out, 0.0f, 0.06f, 150.0f, 90.0f, 0.35f);
    Burst(out, 0.05f, 0.09f, 0.3f, 0.35f, n);
    return out;
}

std::vector<float> Screech() {
    Noise n;
    auto out = Silence(0.9f);
    Tone(out, 0.0f, 0.9f, 900.0f, 1500.0f, 0.35f, 0.05f);
    Tone(out, 0.0f, 0.9f, 1340.0f, 2100.0f, 0.2f, 0.05f);
    Burst(out, 0.0f, 0.9f, 0.25f, 0.2f, n);
    return out;
}

std::vector<float> EnemyWalk() {
    Noise n;
    auto out = Silence(0.8f);
    for (float at : {0.0f, 0.4f}) {
        Burst(out, at, 0.15f, 0.45f, 0.92f, n);
        Tone(out, at, 0.12f, 80.0f, 55.0f, 0.3f);
    }
    return out;
}

std::vector<float> Door() {
    Noise n;
    auto out = Silence(0.6f);
    Tone(out, 0.0f, 0.45f, 180.0f, 120.0f, 0.3f, 0.03f);
    Burst(out, 0.42f, 0.16f, 0.5f, 0.9f, n);
    return out;
}

std::vector<float> Pickup() {
    auto out = Silence(0.25f);
    Tone(out, 0.0f, 0.1f, 660.0f, 660.0f, 0.3f);
    Tone(out, 0.08f, 0.16f, 990.0f, 990.0f, 0.3f);
    return out;
}

std::vector<float> Click(float pitch) {
    Noise n;
    auto out = Silence(0.06f);
    Burst(out, 0.0f, 0.03f, 0.4f, 0.1f, n);
    Tone(out, 0.0f, 0.04f, pitch, pitch * 0.8f, 0.25f, 0.001f);
    return out;
}

std::vector<float> Alarm() {
    auto out = Silence(1.0f);
    Tone(out, 0.0f, 0.5f, 700.0f, 950.0f, 0.35f, 0.01f);
    Tone(out, 0.5f, 0.5f, 950.0f, 700.0f, 0.35f, 0.01f);
    return out;
}

// A slow loop of soft chords: root, fifth and an octave, a bar each.
std::vector<float> Music(const std::vector<float>& roots, float bar, float gain) {
    auto out = Silence(bar * static_cast<float>(roots.size()));
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const float at = bar * static_cast<float>(i);
        for (float ratio : {1.0f, 1.5f, 2.0f}) Tone(out, at, bar, roots[i] * ratio, roots[i] * ratio, gain, bar * 0.3f);
    }
    return out;
}

// A low hum with a slow wobble and a faint hiss of rotors; loops without a seam (whole cycles).
std::vector<float> DroneHum() {
    Noise n;
    auto out = Silence(1.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float wobble = 1.0f + 0.3f * std::sin(2.0f * kPi * 2.0f * t);
        out[i] = 0.12f * wobble * std::sin(2.0f * kPi * 140.0f * t) + 0.05f * std::sin(2.0f * kPi * 280.0f * t) +
                 0.03f * n.Next();
    }
    return out;
}

struct Recipe {
    const char* name;
    std::function<std::vector<float>()> make;
};

// How each sound is made (every one is generated here; the repository holds no recording):
//   footstep          0.18 s: a dull noise thud (low-passed, 0.12 s) over a 110->70 Hz tone
//   run               0.16 s: a harder, shorter thud (150->90 Hz) and a bright scuff of noise after it
//   enemy_walk        0.8 s loop: two heavy thuds (noise + 80->55 Hz tone) half a loop apart
//   enemy_screech     0.9 s: two rising tones (900->1500, 1340->2100 Hz) over hiss
//   door              0.6 s: a 180->120 Hz groan ending in a thud
//   pickup            0.25 s: two bright tones a fifth apart (660, 990 Hz)
//   flashlight_click  0.06 s: a tick of hiss with a 1800 Hz blip
//   ui_click          0.06 s: the same tick at 1200 Hz
//   alarm             1 s loop: a siren gliding 700->950->700 Hz
//   drone_hum         1 s loop: 140 Hz with its octave, wobbling twice a second, faint hiss
//   music_calm        8 s loop: four soft chords (root, fifth, octave) on A, G, F, G, 2 s each
//   music_tense       4 s loop: four shorter chords on E, F, E, D#, 1 s each
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = {
        {"footstep", [] { return Footstep(0.35f); }},
        {"run", RunStep},
        {"enemy_walk", EnemyWalk},
        {"enemy_screech", Screech},
        {"door", Door},
        {"pickup", Pickup},
        {"flashlight_click", [] { return Click(1800.0f); }},
        {"alarm", Alarm},
        {"drone_hum", DroneHum},
        {"ui_click", [] { return Click(1200.0f); }},
        {"music_calm", [] { return Music({110.0f, 98.0f, 87.3f, 98.0f}, 2.0f, 0.06f); }},
        {"music_tense", [] { return Music({82.4f, 87.3f, 82.4f, 77.8f}, 1.0f, 0.08f); }},
    };
    return recipes;
}

}  // namespace

std::shared_ptr<const SoundClip> SoundBank::Get(std::string_view name) {
    for (const auto& [known, clip] : _clips)
        if (known == name) return clip;
    auto clip = std::make_shared<SoundClip>();
    for (const Recipe& r : Recipes())
        if (name == r.name) clip->samples = r.make();
    for (float& s : clip->samples) s = std::clamp(s, -1.0f, 1.0f);
    _clips.emplace_back(std::string(name), clip);
    return clip;
}

bool SoundBank::Knows(std::string_view name) {
    return std::any_of(Recipes().begin(), Recipes().end(), [&](const Recipe& r) { return name == r.name; });
}

const std::vector<std::string>& SoundBank::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Recipe& r : Recipes()) out.emplace_back(r.name);
        return out;
    }();
    return names;
}

}  // namespace kep
