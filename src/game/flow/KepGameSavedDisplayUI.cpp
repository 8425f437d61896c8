/*
 * Turns a game event into a timed text on the HUD. OnGameEvent starts AfterSave, which waits,
 * picks a message and passes it to ShowMessage; direct callers enter at ShowMessage and skip the
 * wait. ShowMessage starts Display, which switches the text off again. The _display handle ties
 * these together: it names the routine whose end will hide the current text.
 */
#include "game/flow/KepGameSavedDisplayUI.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/persistence/KepGameSaveManager.hpp"
#include "ui/Text.hpp"

namespace kep {

void KepGameSavedDisplayUI::Reflect(TypeBuilder<KepGameSavedDisplayUI>& t) {
    t.Field("saveText", &KepGameSavedDisplayUI::saveText);
    t.Field("displayDuration", &KepGameSavedDisplayUI::displayDuration);
    t.Field("savedMessage", &KepGameSavedDisplayUI::savedMessage);
    t.Field("failedMessage", &KepGameSavedDisplayUI::failedMessage);
    t.Operation("ShowMessage", &KepGameSavedDisplayUI::ShowMessage);
}

void KepGameSavedDisplayUI::OnEnable() {
    GameEventManager::AddListener(this);
    _listening = true;
}

void KepGameSavedDisplayUI::OnDisable() {
    if (_listening) GameEventManager::RemoveListener(this);
    _listening = false;
    // Forgets the routine of the text hidden below, so the first ShowMessage after enabling again
    // has no old handle to stop.
    _display = {};
    if (SceneObject* text = saveText.Get()) text->SetActive(false);
}

bool KepGameSavedDisplayUI::Showing() const {
    const SceneObject* text = saveText.Get();
    return text && text->ActiveSelf();
}

std::string KepGameSavedDisplayUI::Message() const {
    const SceneObject* object = saveText.Get();
    const Text* text = object ? object->GetComponentInChildren<Text>(true) : nullptr;
    return text ? text->text : std::string{};
}

void KepGameSavedDisplayUI::OnGameEvent(const GameEvent& gameEvent) {
    if (gameEvent.EventName == "GameSaved") StartRoutine(AfterSave());
}

Routine KepGameSavedDisplayUI::AfterSave() {
    // The save point is written in the background; its outcome is known once it was reported.
    co_await WaitUntil([] {
        const KepGameSaveManager* saves = KepGameSaveManager::Instance();
        return !saves || !saves->SavePending();
    });
    // Looked up again after the wait, since the manager may be gone by now; without one no failure
    // can be read and savedMessage is shown.
    const KepGameSaveManager* saves = KepGameSaveManager::Instance();
    ShowMessage(saves && saves->LastSaveFailed() ? failedMessage : savedMessage);
}

void KepGameSavedDisplayUI::ShowMessage(std::string message) {
    SceneObject* object = saveText.Get();
    if (!object) return;
    if (Text* text = object->GetComponentInChildren<Text>(true)) text->SetText(std::move(message));
    object->SetActive(true);
    // The earlier routine would hide the new text too soon. With a duration of 1 second and
    // messages at 0 and 0.6, it would end the second one at 1.0 instead of 1.6.
    if (_display) StopRoutine(_display);
    _display = StartRoutine(Display(displayDuration));
}

Routine KepGameSavedDisplayUI::Display(float seconds) {
    co_await Wait(seconds);
    if (SceneObject* object = saveText.Get()) object->SetActive(false);
    _display = {};
}

}  // namespace kep
