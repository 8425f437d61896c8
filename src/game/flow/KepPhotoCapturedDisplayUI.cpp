/*
 * Shows a photo count for a limited time. GameEvent filters a shared event that carries a name and
 * a number, and starts one ShowNotice routine per accepted photo. Overlapping routines are not
 * stopped: each takes a number from _generation, and only the holder of the latest number may hide
 * the text.
 */
#include "game/flow/KepPhotoCapturedDisplayUI.hpp"

#include <string>

#include "engine/Log.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/EventNames.hpp"
#include "ui/Text.hpp"

namespace kep {

void KepPhotoCapturedDisplayUI::OnEnable() {
    EventManager::EventTriggerByNameAndInt.Subscribe({this, &KepPhotoCapturedDisplayUI::GameEvent});
    _listening = true;
}

void KepPhotoCapturedDisplayUI::OnDisable() {
    if (!_listening) return;
    // Must name the same object and method pair as the Subscribe call in OnEnable.
    EventManager::EventTriggerByNameAndInt.Unsubscribe({this, &KepPhotoCapturedDisplayUI::GameEvent});
    _listening = false;
    if (Text* text = photoCaptureText.Get()) text->GetObject().SetActive(false);
}

void KepPhotoCapturedDisplayUI::GameEvent(std::string_view eventName, std::int32_t value) {
    if (eventName != EventNames::PhotoCaptured || !IsActiveAndEnabled()) return;
    StartRoutine(ShowNotice(value));
}

Routine KepPhotoCapturedDisplayUI::ShowNotice(std::int32_t count) {
    const std::uint64_t mine = ++_generation;
    Log::Info("Working");
    if (Text* text = photoCaptureText.Get()) {
        text->SetText("Photo Captured " + std::to_string(count) + "/5");
        text->GetObject().SetActive(true);
    }
    co_await Wait(displayDuration);
    // With a duration of 1 second and photos at 0 and 0.6, the first routine holds 1 and wakes at
    // 1.0 to find _generation at 2, so it leaves the text alone; the second hides it at 1.6.
    if (mine != _generation) co_return;
    if (Text* text = photoCaptureText.Get()) text->GetObject().SetActive(false);
}

bool KepPhotoCapturedDisplayUI::NoticeShown() const {
    const Text* text = photoCaptureText.Get();
    return text && text->GetObject().ActiveInHierarchy();
}

void KepPhotoCapturedDisplayUI::Reflect(TypeBuilder<KepPhotoCapturedDisplayUI>& t) {
    t.Field("photoCaptureText", &KepPhotoCapturedDisplayUI::photoCaptureText);
    t.Field("displayDuration", &KepPhotoCapturedDisplayUI::displayDuration);
}

}  // namespace kep
