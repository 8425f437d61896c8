#pragma once
// A sound player on an object: what plays, how loud, for how long, how often it was started. Each
// play is a voice of the runtime's AudioMixer (AudioMixer.hpp), which the front end's audio device
// hears; `clip` names a sound of the SoundBank.
//
// - Play() starts `clip` from the beginning (again, if it was playing) and counts one play; refused
//   with a warning while the source is not active and enabled. Stop() ends it.
// - Without `loop` a play ends by itself after clipLength seconds of unscaled time (sound ignores the
//   game's time scale); a clipLength of 0 or less plays until stopped. A looping play wraps its
//   playback time at clipLength.
// - playOnAwake plays on every enabling, as the source comes to life.
// - Disabling stops the sound.
// - volume is kept within 0..1 (SetVolume clamps; a value from data is clamped when it is used).
// - spatial: heard from the object's place (quieter far from the player, panned by side); music:
//   played at the master volume, without a caption. caption: the words shown while it plays
//   ("footsteps"), with the direction it comes from when captionDirection is set.
#include <cstdint>
#include <string>

#include "engine/Component.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class AudioSource : public Behaviour {
  public:
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    float clipLength = 1.0f;
    bool spatial = true;
    bool music = false;
    std::string caption;
    bool captionDirection = false;

    void Play();
    void Stop();
    [[nodiscard]] bool IsPlaying() const { return _playing; }
    // 0..1 whatever was written to `volume`.
    [[nodiscard]] float Volume() const;
    void SetVolume(float value);
    // Seconds into the clip; 0 when stopped.
    [[nodiscard]] float PlaybackTime() const { return _playing ? _time : 0.0f; }
    // Times Play() started the clip.
    [[nodiscard]] int PlayCount() const { return _playCount; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<AudioSource>& t);

  private:
    bool _playing = false;
    float _time = 0.0f;
    int _playCount = 0;
    std::uint64_t _voice = 0;
};

// Has `kep check` report audio sources whose clip names no sound of the SoundBank (once per process).
void AddAudioContentChecks();

}  // namespace kep
