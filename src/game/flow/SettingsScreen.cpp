/*
 * Edits volumes, palette, captions, text size, adverts and bindings in the prefs and shows them in
 * a panel. Changes are saved at once, and Refresh() redraws from the prefs, so the screen keeps no
 * copy of a setting. A rebind takes two steps: a Begin method stores the waiting action, then
 * Update() hands the next press to TakeKey() or TakePadButton(), and both end in Answer().
 * Starting one wait clears the other device's. Frame stamps keep one press from acting twice.
 */
#include "game/flow/SettingsScreen.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/Prefs.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/flow/KeyBindings.hpp"
#include "ui/Slider.hpp"
#include "ui/Text.hpp"

namespace kep {

void SettingsScreen::Reflect(TypeBuilder<SettingsScreen>& t) {
    t.Field("Panel", &SettingsScreen::Panel);
    t.Field("MasterVolume", &SettingsScreen::MasterVolume);
    t.Field("EffectsVolume", &SettingsScreen::EffectsVolume);
    t.Field("BindingsRoot", &SettingsScreen::BindingsRoot);
    t.Field("Status", &SettingsScreen::Status);
    t.Field("PaletteLabel", &SettingsScreen::PaletteLabel);
    t.Field("TextScaleLabel", &SettingsScreen::TextScaleLabel);
    t.Field("HouseAdvertsLabel", &SettingsScreen::HouseAdvertsLabel);
    t.Field("PadBindingsRoot", &SettingsScreen::PadBindingsRoot);
    t.Field("CaptionsLabel", &SettingsScreen::CaptionsLabel);
    t.Field("OnClosed", &SettingsScreen::OnClosed);
    t.Operation("Open", &SettingsScreen::Open);
    t.Operation("Close", &SettingsScreen::Close).Raises({"OnClosed"});
    t.Operation("VolumeChanged", &SettingsScreen::VolumeChanged);
    t.Operation("BeginRebind", &SettingsScreen::BeginRebind);
    t.Operation("ResetBindings", &SettingsScreen::ResetBindings);
    t.Operation("BeginPadRebind", &SettingsScreen::BeginPadRebind);
    t.Operation("ResetPadBindings", &SettingsScreen::ResetPadBindings);
    t.Operation("ToggleCaptions", &SettingsScreen::ToggleCaptions);
    t.Operation("TogglePalette", &SettingsScreen::TogglePalette);
    t.Operation("TextSmaller", &SettingsScreen::TextSmaller);
    t.Operation("TextLarger", &SettingsScreen::TextLarger);
    t.Operation("ToggleHouseAdverts", &SettingsScreen::ToggleHouseAdverts);
}

const std::vector<float>& SettingsScreen::TextScales() {
    // Kept in ascending order and not empty: StepTextScale() takes a higher index as larger text
    // and the two ends as its limits.
    static const std::vector<float> scales = {0.8f, 1.0f, 1.25f, 1.5f};
    return scales;
}

Prefs& SettingsScreen::Store() const { return GetRuntime().GetPrefs(); }

bool SettingsScreen::Showing() const {
    const SceneObject* panel = Panel.Get();
    return panel && panel->ActiveSelf();
}

bool SettingsScreen::HoldsPauseButton() const {
    // The stamp covers the press that closed the panel: Showing() is already false then, yet the
    // pause menu, if it updates later in that frame, must not act on the same press.
    return Showing() || _pauseTakenFrame == GetRuntime().GetTime().frameCount;
}

std::int64_t SettingsScreen::Frame() const { return GetRuntime().GetTime().frameCount; }

// Example: after an answer in frame 100, clicks in frames 100 and 101 are refused and one in frame
// 102 is taken.
bool SettingsScreen::JustAnswered() const {
    // Enter and the pad's A answer a wait and also click the row under the pointer, a frame later:
    // that click is no new wait.
    return Frame() - _answeredFrame <= 1;
}

void SettingsScreen::Open() {
    _rebinding.clear();
    _padRebinding.clear();
    if (SceneObject* panel = Panel.Get()) panel->SetActive(true);
    SetStatus("");
    Refresh();
}

void SettingsScreen::Close() {
    // A repeated Close() must not run OnClosed again.
    if (!Showing()) return;
    _rebinding.clear();
    _padRebinding.clear();
    if (SceneObject* panel = Panel.Get()) panel->SetActive(false);
    OnClosed.Invoke();
}

void SettingsScreen::SetStatus(const std::string& text) {
    if (Text* status = Status.Get()) status->SetText(text);
}

namespace {

std::string OnOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

void SettingsScreen::Refresh() {
    const Prefs& prefs = Store();
    // Set without notifying, so a redraw does not count as the player moving the slider. The clamp
    // turns a stored 1.7 into 1.0.
    if (Slider* s = MasterVolume.Get()) s->SetValueWithoutNotify(std::clamp(prefs.GetFloat(MasterVolumeKey, 1.0f), 0.0f, 1.0f));
    if (Slider* s = EffectsVolume.Get()) s->SetValueWithoutNotify(std::clamp(prefs.GetFloat(EffectsVolumeKey, 1.0f), 0.0f, 1.0f));
    if (Text* t = PaletteLabel.Get()) t->SetText("Colour-blind palette: " + OnOff(prefs.GetInt(PaletteKey, 0) != 0));
    if (Text* t = HouseAdvertsLabel.Get()) t->SetText("House adverts: " + OnOff(prefs.GetInt(HouseAdvertsKey, 0) != 0));
    // Captions are on until stored otherwise, unlike the palette and adverts. ToggleCaptions()
    // must read with the same default of 1, or the first toggle would store what is already shown.
    if (Text* t = CaptionsLabel.Get()) t->SetText("Captions: " + OnOff(prefs.GetInt(CaptionsKey, 1) != 0));
    if (Text* t = TextScaleLabel.Get()) {
        // Rounded, because a float product can fall just under the whole percent and a plain cast
        // would then show one less.
        const int percent = static_cast<int>(std::lround(prefs.GetFloat(TextScaleKey, 1.0f) * 100.0f));
        t->SetText("Text size: " + std::to_string(percent) + "%");
    }
    if (SceneObject* root = BindingsRoot.Get()) {
        for (const KeyBinding& b : KeyBindings::Actions()) {
            // A row is the child named exactly like its action; an action without a row or label
            // is skipped.
            SceneObject* row = root->FindChild(std::string(b.action));
            Text* label = row ? row->GetComponentInChildren<Text>(true) : nullptr;
            if (!label) continue;
            const std::string key = _rebinding == b.action ? std::string("...") : KeyBindings::KeyFor(prefs, b.action);
            label->SetText(std::string(b.action) + ": " + key);
        }
    }
    // Each beside its key row: the pad button alone.
    if (SceneObject* root = PadBindingsRoot.Get()) {
        for (const KeyBinding& b : PadBindings::Actions()) {
            SceneObject* row = root->FindChild(std::string(b.action));
            Text* label = row ? row->GetComponentInChildren<Text>(true) : nullptr;
            if (!label) continue;
            label->SetText(_padRebinding == b.action ? std::string("...") : PadBindings::ButtonFor(prefs, b.action));
        }
    }
}

void SettingsScreen::VolumeChanged() {
    Prefs& prefs = Store();
    // Both sliders are read on either one's change; a missing slider leaves its stored volume as
    // it was.
    if (const Slider* s = MasterVolume.Get()) prefs.SetFloat(MasterVolumeKey, std::clamp(s->Value(), 0.0f, 1.0f));
    if (const Slider* s = EffectsVolume.Get()) prefs.SetFloat(EffectsVolumeKey, std::clamp(s->Value(), 0.0f, 1.0f));
    prefs.Save();
}

void SettingsScreen::BeginRebind(std::string action) {
    // Checked before anything is cleared, so a refused call leaves a running wait as it is.
    if (!KeyBindings::IsAction(action) || JustAnswered()) return;
    _padRebinding.clear();
    _rebinding = std::move(action);
    SetStatus("Press a key for " + _rebinding + " (Esc cancels)");
    Refresh();
}

// Ends a key or pad wait: cancels it or asks the set to rebind, then reports the result in the
// status line. `fixedWhy` completes the message for a reserved name, and `device` is added to the
// message on success.
void SettingsScreen::Answer(const BindingSet& set, const std::string& action, const std::string& name,
                            std::string_view cancel, const char* fixedWhy, const char* device) {
    // Stamped for each outcome, cancelled and refused ones included, since the press may click a
    // row whatever came of it.
    _answeredFrame = Frame();
    // The cancelling name cancels, unless it is already this button's (then it is kept, as chosen).
    if (name == cancel && set.For(Store(), action) != cancel) {
        // Example: Escape pressed for an action bound to another key ends here, while for an
        // action already on Escape it goes on to Rebind().
        SetStatus("Unchanged: " + action);
    } else {
        std::string holder;
        // Only Done saves the prefs; the other results report the action as unchanged.
        switch (set.Rebind(Store(), action, name, &holder)) {
            case RebindResult::Done:
                Store().Save();
                SetStatus(action + " is now " + name + device);
                break;
            case RebindResult::Conflict:
                SetStatus(name + " is already used by " + holder + ": " + action + " unchanged");
                break;
            case RebindResult::Reserved:
                SetStatus(name + " " + fixedWhy + ": " + action + " unchanged");
                break;
            case RebindResult::BadKey:
            case RebindResult::UnknownAction:
                SetStatus(action + " unchanged");
                break;
        }
    }
    Refresh();
}

void SettingsScreen::TakeKey(const std::string& key) {
    // Emptied before Answer(), whose Refresh() would otherwise still show "..." for this action;
    // the local copy keeps the name for the message.
    const std::string action = std::exchange(_rebinding, {});
    Answer(KeyBindings::Set(), action, key, "Escape", "moves the player or opens an overlay", "");
}

void SettingsScreen::BeginPadRebind(std::string action) {
    if (!PadBindings::Set().IsAction(action) || JustAnswered()) return;
    _rebinding.clear();
    _padRebinding = std::move(action);
    SetStatus("Press a pad button for " + _padRebinding + " (B or Esc cancels)");
    Refresh();
}

void SettingsScreen::TakePadButton(const std::string& button) {
    const std::string action = std::exchange(_padRebinding, {});
    Answer(PadBindings::Set(), action, button, "B", "moves the player or belongs to the system", " on the pad");
}

void SettingsScreen::ResetPadBindings() {
    PadBindings::ResetAll(Store());
    Store().Save();
    // Ends a running pad wait too, so the next button does not overwrite a default just restored.
    _padRebinding.clear();
    SetStatus("Pad buttons back to their defaults");
    Refresh();
}

void SettingsScreen::ToggleCaptions() {
    // Any stored value other than 0 counts as on, so the result is 0 or 1 whatever was there.
    Store().SetInt(CaptionsKey, Store().GetInt(CaptionsKey, 1) != 0 ? 0 : 1);
    Store().Save();
    Refresh();
}

void SettingsScreen::ResetBindings() {
    KeyBindings::ResetAll(Store());
    Store().Save();
    _rebinding.clear();
    SetStatus("Keys back to their defaults");
    Refresh();
}

void SettingsScreen::TogglePalette() {
    Store().SetInt(PaletteKey, Store().GetInt(PaletteKey, 0) != 0 ? 0 : 1);
    Store().Save();
    Refresh();
}

void SettingsScreen::ToggleHouseAdverts() {
    Store().SetInt(HouseAdvertsKey, Store().GetInt(HouseAdvertsKey, 0) != 0 ? 0 : 1);
    Store().Save();
    Refresh();
}

// Example: a stored 1.1 is nearest to 1.0 (0.1 away, against 0.15 for 1.25), so a step of 1 gives
// 1.25 and a step of -1 gives 0.8.
void SettingsScreen::StepTextScale(int step) {
    const std::vector<float>& scales = TextScales();
    const float now = Store().GetFloat(TextScaleKey, 1.0f);
    // The offered size nearest to what is stored, then one step.
    std::size_t at = 0;
    for (std::size_t i = 1; i < scales.size(); ++i)
        if (std::fabs(scales[i] - now) < std::fabs(scales[at] - now)) at = i;
    // Worked out in signed numbers, as -1 from index 0 would wrap around in std::size_t. The clamp
    // keeps that at 0, and +1 from index 3 at 3.
    const long next = std::clamp(static_cast<long>(at) + step, 0L, static_cast<long>(scales.size()) - 1);
    Store().SetFloat(TextScaleKey, scales[static_cast<std::size_t>(next)]);
    Store().Save();
    Refresh();
}

void SettingsScreen::TextSmaller() { StepTextScale(-1); }
void SettingsScreen::TextLarger() { StepTextScale(1); }

// A running wait returns before the closing check at the end, so the Esc that cancels a wait
// leaves the panel open.
void SettingsScreen::Update() {
    if (!Showing()) return;
    const InputSource& input = GetRuntime().Input();
    if (!_rebinding.empty()) {
        if (!input.KeysPressed().empty()) {
            // Only the first key of the frame is the answer; others pressed with it are dropped.
            TakeKey(input.KeysPressed().front());
            // The key just taken may also be the Pause button, so the frame is marked as having
            // used that press.
            if (input.GetButtonDown("Pause")) _pauseTakenFrame = Frame();
        }
        return;
    }
    if (!_padRebinding.empty()) {
        const auto& keys = input.KeysPressed();
        // Searched among all the frame's keys and before the pad, so Escape cancels even when a
        // pad button arrives with it.
        if (std::find(keys.begin(), keys.end(), "Escape") != keys.end()) {
            // This cancel does not pass through Answer(), so it stamps the frame itself.
            _answeredFrame = Frame();
            SetStatus("Unchanged: " + std::exchange(_padRebinding, {}));
            Refresh();
        } else if (!input.PadButtonsPressed().empty()) {
            TakePadButton(input.PadButtonsPressed().front());
        } else {
            // Other keys do not end the wait for a pad button.
            return;
        }
        if (input.GetButtonDown("Pause")) _pauseTakenFrame = Frame();
        return;
    }
    if (input.GetButtonDown("Pause")) {
        // Stamped before Close(), so HoldsPauseButton() is already true for whatever OnClosed
        // runs.
        _pauseTakenFrame = GetRuntime().GetTime().frameCount;
        Close();
    }
}

}  // namespace kep
