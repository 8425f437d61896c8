/*
 * Plays the game's sound through SDL and draws its captions. The audio device calls Pull on SDL's
 * own thread for samples, while a runtime service sets volumes and listener at the start of a
 * frame; the runtime's mixer is the state they share. Captions come from that mixer too, drawn by
 * a decorator of the frame renderer. If no driver or device opens, the game goes on without sound
 * output.
 */
#include "Sound.hpp"

#include <SDL.h>

#include <cstring>

#include "engine/AudioMixer.hpp"
#include "engine/Log.hpp"
#include "engine/Prefs.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "render/Camera.hpp"
#include "render/FrameRenderer.hpp"
#include "render/SortingLayers.hpp"

namespace kep::app {
namespace {

void Pull(void* user, Uint8* stream, int bytes) {
    // Zero is silence for float samples, so whatever the mixer leaves unfilled isn't heard as
    // noise.
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    auto* mixer = static_cast<AudioMixer*>(user);
    // A stereo frame is two 4-byte floats, so 8192 bytes ask for 1024 frames. Rate and layout must
    // match the spec in AudioOutput.
    mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)), 44100);
}

class SoundListener final : public RuntimeService {
  public:
    void OnFrameStart(Runtime& runtime) override {
        AudioMixer& mixer = AudioMixer::Of(runtime);
        const Prefs& prefs = runtime.GetPrefs();
        mixer.SetVolumes(prefs.GetFloat("MasterVolume", 1.0f), prefs.GetFloat("EffectsVolume", 1.0f));
        SceneObject* player = runtime.FindWithTag("Player");
        // The volumes are set before this, so they follow the settings even without a player; the
        // listener isn't updated then.
        if (!player) return;
        Vec2 facing{0.0f, 1.0f};
        if (auto* character = player->GetComponent<Character>())
            if (auto* orientation = character->FindAbility<CharacterOrientation2D>())
                facing = CharacterOrientation2D::ToVector(orientation->CurrentFacingDirection());
        mixer.SetListener(player->GetTransform().Position().xy(), facing);
    }
};

void DrawCaptions(Runtime& runtime, DrawList& out, const ViewTransform& view) {
    if (runtime.GetPrefs().GetInt("Captions", 1) == 0) return;
    auto* mixer = runtime.GetService<AudioMixer>();
    if (!mixer) return;
    const std::vector<std::string> captions = mixer->Captions();
    if (captions.empty()) return;
    // Above the bottom edge of the world's viewport (the HUD's bands lie outside it), newest lowest.
    const Vec2 bottom = view.ScreenToWorld(
        {view.ViewportMin().x + view.ViewportSize().x * 0.5f, view.ViewportMin().y + view.ViewportSize().y});
    // Sized like the rest of the world's text, so a small window's captions cover no more of the level.
    out.BeginItem(SortingLayers::SortIndex("Overlay"), 1000);
    // The newest caption is last in the list, so the walk runs backwards: offsets of 28, 54, 80
    // and so on upwards.
    float up = 28.0f;
    for (auto it = captions.rbegin(); it != captions.rend(); ++it, up += 26.0f)
        out.WorldText(bottom, *it, Color::White(), 18.0f, {0.0f, -up}, {0.0f, 0.0f, 0.0f, 0.75f});
}

}  // namespace

AudioOutput::AudioOutput(Runtime& runtime, bool headless) : _runtime(runtime) {
    // SDL reads this variable when the audio subsystem starts, so it must be set first. A driver
    // already named in the environment is kept.
    if (headless && !SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("sound: no audio driver (") + SDL_GetError() + "); playing silently");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Pull;
    // SDL keeps this bare pointer, so the mixer must live until the device is closed.
    want.userdata = &AudioMixer::Of(runtime);
    SDL_AudioSpec have{};
    // The final 0 allows no change of format: SDL converts for the hardware, and Pull still gets
    // what was asked for.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        Log::Info(std::string("sound: no audio device (") + SDL_GetError() + "); playing silently");
        // The destructor skips its clean-up when _device is 0, so the subsystem is shut down here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL opens devices paused; the callback starts running from here.
    SDL_PauseAudioDevice(_device, 0);
}

AudioOutput::~AudioOutput() {
    if (_device != 0) {
        SDL_CloseAudioDevice(_device);  // waits for the callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void InstallSoundListener(Runtime& runtime) {
    if (!runtime.GetService<SoundListener>()) runtime.AddService(std::make_unique<SoundListener>());
}

void InstallCaptions(Runtime&, FrameRenderer& renderer) {
    renderer.AddDecorator(
        [&renderer](Runtime& runtime, DrawList& out) { DrawCaptions(runtime, out, renderer.LastView()); });
}

}  // namespace kep::app
