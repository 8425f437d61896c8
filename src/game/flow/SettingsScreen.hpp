#pragma once
// The settings screen, from the start screen and the pause menu. Every change goes to the settings
// store at once and is saved:
// - "MasterVolume", "EffectsVolume": two sliders, 0..1.
// - Key bindings: a row per button (a child of BindingsRoot named after it, its Text showing the
//   key); BeginRebind(action) waits for the next key, which is refused when another button holds it
//   (the status line names that button), when it is fixed (movement, the overlay keys), or is
//   Escape, which cancels the wait.
// - Pad bindings likewise: a row per button under PadBindingsRoot; BeginPadRebind(action) waits for
//   the next pad button, refused when another button holds it or it is fixed (the d-pad, the guide
//   button); B or Escape cancels the wait. The click that Enter or the pad's A makes on the row
//   right after answering starts no new wait.
// - "Captions" (0/1, on by default): the captions of what is heard.
// - "ColourBlindPalette" (0/1), "TextScale" (one of TextScales), "HouseAdvertsEnabled" (0/1).
// While it shows, the Pause button (Esc) closes it instead of reaching the pause menu below.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "engine/SceneObject.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Slider;
class Text;
class Prefs;
struct BindingSet;

class SettingsScreen : public Behaviour {
  public:
    static void Reflect(TypeBuilder<SettingsScreen>& t);

    static constexpr const char* MasterVolumeKey = "MasterVolume";
    static constexpr const char* EffectsVolumeKey = "EffectsVolume";
    static constexpr const char* PaletteKey = "ColourBlindPalette";
    static constexpr const char* TextScaleKey = "TextScale";
    static constexpr const char* HouseAdvertsKey = "HouseAdvertsEnabled";
    static constexpr const char* CaptionsKey = "Captions";
    // The text sizes offered, smallest first.
    static const std::vector<float>& TextScales();

    // Kept switched off in the scene.
    Ref<SceneObject> Panel;
    Ref<Slider> MasterVolume;
    Ref<Slider> EffectsVolume;
    Ref<SceneObject> BindingsRoot;
    Ref<Text> Status;
    Ref<Text> PaletteLabel;
    Ref<Text> TextScaleLabel;
    Ref<Text> HouseAdvertsLabel;
    Ref<SceneObject> PadBindingsRoot;
    Ref<Text> CaptionsLabel;
    Hook OnClosed;

    void Open();
    void Close();
    void VolumeChanged();
    void BeginRebind(std::string action);
    void ResetBindings();
    void BeginPadRebind(std::string action);
    void ResetPadBindings();
    void ToggleCaptions();
    void TogglePalette();
    void TextSmaller();
    void TextLarger();
    void ToggleHouseAdverts();

    [[nodiscard]] bool Showing() const;
    // Showing, or it took this frame's Pause press.
    [[nodiscard]] bool HoldsPauseButton() const;
    [[nodiscard]] const std::string& Rebinding() const { return _rebinding; }
    [[nodiscard]] const std::string& PadRebinding() const { return _padRebinding; }

    void Update() override;

  private:
    [[nodiscard]] Prefs& Store() const;
    void Refresh();
    void StepTextScale(int step);
    void SetStatus(const std::string& text);
    void TakeKey(const std::string& key);
    void TakePadButton(const std::string& button);
    void Answer(const BindingSet& set, const std::string& action, const std::string& name, std::string_view cancel,
                const char* fixedWhy, const char* device);
    [[nodiscard]] std::int64_t Frame() const;
    [[nodiscard]] bool JustAnswered() const;

    std::string _rebinding;
    std::string _padRebinding;
    std::int64_t _answeredFrame = -10;  // the frame a wait for a key or pad button last ended
    std::int64_t _pauseTakenFrame = -1;
};

}  // namespace kep
