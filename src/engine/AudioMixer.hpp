#pragma once
// What the game's audio sources sound like together: one voice per playing source, its clip from
// the sound bank, its loudness from its volume, the settings' volumes and its distance from the
// listener (the player), and its place left or right of the listener's facing. The front end's audio
// device pulls mixed samples with Mix() on its own thread; everything else runs on the game thread.
//
// Captions: a playing source with a caption ("footsteps") shows "[footsteps]" for as long as it
// plays and a moment after, with where it is ("[footsteps, behind you]") when the source asks for
// its direction and is not at the listener.
//
// A voice belongs to the scene of the source that started it: when that scene unloads (a level
// change, a retry, the way back to the title) its voices stop and their captions go at once, so
// nothing of a level is heard or read in the next. Sources on the run's persistent objects and
// one-shots (PlayOnce) belong to no unloading scene and play on.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/RuntimeService.hpp"
#include "engine/SoundBank.hpp"
#include "engine/Vec.hpp"

namespace kep {

class Runtime;
class Scene;
class SceneObject;

struct VoiceSettings {
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    bool spatial = true;  // louder near the listener, panned by side
    bool music = false;   // the master volume only, never a caption
    Vec2 position;
    std::string caption;
    bool captionDirection = false;
    // The playing source's object (none: a one-shot). Its source stops the voice before it goes.
    const SceneObject* owner = nullptr;
};

class AudioMixer final : public RuntimeService {
  public:
    static constexpr float kHearingRadius = 14.0f;  // world units: silent beyond
    static constexpr float kCaptionLinger = 1.5f;   // seconds a caption stays after its sound

    // The runtime's mixer, made on first use.
    static AudioMixer& Of(Runtime& runtime);

    // Starts a voice; returns its id (never 0).
    std::uint64_t Start(const VoiceSettings& settings);
    void Move(std::uint64_t voice, Vec2 position, float volume);
    void Stop(std::uint64_t voice);
    // A short sound that belongs to no source and ends by itself (a click, a pick-up): it goes on
    // when whatever made it is switched off. Non-spatial sounds ignore `position`.
    std::uint64_t PlayOnce(std::string clip, Vec2 position, bool spatial, float volume = 1.0f);
    [[nodiscard]] bool IsPlaying(std::uint64_t voice) const;
    [[nodiscard]] std::size_t VoiceCount() const;
    // The clips of the voices playing now, oldest first (what a test or an overlay asks "is heard").
    [[nodiscard]] std::vector<std::string> PlayingClips() const;

    void SetListener(Vec2 position, Vec2 facing);
    // 0..1 each (clamped; NaN reads as 0).
    void SetVolumes(float master, float effects);

    // Adds `frames` stereo frames (left, right, ...) at `sampleRate` into `out`, which the caller
    // has cleared. Safe from the audio thread.
    void Mix(float* out, int frames, int sampleRate);

    // The captions to show now, oldest first.
    [[nodiscard]] std::vector<std::string> Captions() const;
    // "[screech]"; "[footsteps, behind you]" (ahead, behind you, to the left, to the right).
    [[nodiscard]] static std::string CaptionText(const std::string& caption, bool withDirection, Vec2 listener,
                                                 Vec2 facing, Vec2 source);

    void OnFrameEnd(Runtime& runtime) override;
    void OnSceneUnloading(Runtime& runtime, Scene& scene) override;

  private:
    struct Voice {
        std::uint64_t id = 0;
        VoiceSettings settings;
        std::shared_ptr<const SoundClip> clip;
        double cursor = 0.0;  // in clip samples; advanced by Mix
        float elapsed = 0.0f; // unscaled seconds since the start; ends a one-shot without a device
    };
    struct Heard {
        std::string text;
        float left = 0.0f;  // seconds still shown
        const Scene* scene = nullptr;  // of the voice that last showed it; compared, never followed
        std::uint64_t voice = 0;       // the voice that last showed it
    };
    [[nodiscard]] float GainOf(const Voice& v, float& pan) const;

    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    std::vector<Heard> _heard;
    SoundBank _bank;
    std::uint64_t _next = 1;
    Vec2 _listener;
    Vec2 _facing{0.0f, 1.0f};
    float _master = 1.0f;
    float _effects = 1.0f;
};

}  // namespace kep
