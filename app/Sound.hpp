#pragma once
// The game's sound for a run: the audio device (SDL's; its dummy driver when headless, so runs
// without speakers behave like the rest), the listener at the player, the volumes and captions from
// the settings store ("MasterVolume", "EffectsVolume", "Captions": on unless set to 0).
#include <memory>

namespace kep {
class FrameRenderer;
class Runtime;
}  // namespace kep

namespace kep::app {

class AudioOutput {
  public:
    // Opens the device; without one (no audio driver at all) the game plays silently, with captions.
    AudioOutput(Runtime& runtime, bool headless);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    [[nodiscard]] bool Open() const { return _device != 0; }

  private:
    Runtime& _runtime;
    unsigned _device = 0;
};

// Each frame: the listener follows the player, the volumes follow the settings.
void InstallSoundListener(Runtime& runtime);
// The captions of what is heard, at the bottom of the view, while the "Captions" setting is on.
void InstallCaptions(Runtime& runtime, FrameRenderer& renderer);

}  // namespace kep::app
