#include "ui/Button.hpp"

#include "engine/AudioMixer.hpp"

namespace kep {

bool Button::Press() {
    if (!IsInteractable()) return false;
    // Every press clicks, by pointer, menu key or pad, before what it does (which may close its screen).
    AudioMixer::Of(GetRuntime()).PlayOnce("ui_click", {}, false, 0.7f);
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

}  // namespace kep
