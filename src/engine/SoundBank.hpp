#pragma once
// The game's sounds, made by the program itself when first asked for: no sound file is shipped.
// Each clip is mono, 22050 samples a second, from a small recipe of tones, noise and envelopes
// (SoundBank.cpp lists them with how each is made), and the same on every run.
//
// Names: "footstep", "run", "enemy_walk", "enemy_screech", "door", "pickup", "flashlight_click",
// "alarm", "drone_hum", "ui_click", "music_calm", "music_tense". Any other name is an empty clip.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

struct SoundClip {
    static constexpr int kSampleRate = 22050;
    std::vector<float> samples;  // -1..1
    [[nodiscard]] float Seconds() const { return static_cast<float>(samples.size()) / kSampleRate; }
};

class SoundBank {
  public:
    // The clip of that name, made on first use; an empty clip for a name with no recipe.
    [[nodiscard]] std::shared_ptr<const SoundClip> Get(std::string_view name);
    [[nodiscard]] static bool Knows(std::string_view name);
    [[nodiscard]] static const std::vector<std::string>& Names();

  private:
    std::vector<std::pair<std::string, std::shared_ptr<const SoundClip>>> _clips;
};

}  // namespace kep
