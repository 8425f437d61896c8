/*
 * Hides a set of canvas groups while a dialogue runs and shows them again when it ends, by
 * listening to game events between OnEnable and OnDisable.
 */
#include "game/dialogue/DialogueUIActivationHandler.hpp"

#include "engine/TypeRegistry.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Text.hpp"

namespace kep {

void DialogueUIActivationHandler::Reflect(TypeBuilder<DialogueUIActivationHandler>& t) {
    t.Field("canvasItems", &DialogueUIActivationHandler::canvasItems);
    t.Field("joyStick", &DialogueUIActivationHandler::joyStick);
}

void DialogueUIActivationHandler::OnEnable() {
    GameEventManager::AddListener(this);
}

void DialogueUIActivationHandler::OnDisable() {
    GameEventManager::RemoveListener(this);
}

void DialogueUIActivationHandler::SetItemsActive(bool active) {
    // This component's own object should not be among the items: hiding it would end the
    // listening, and "DialogueEnd" would go unheard.
    for (const Ref<CanvasGroup>& item : canvasItems)
        if (CanvasGroup* group = item.Get()) group->GetObject().SetActive(active);
}

void DialogueUIActivationHandler::OnGameEvent(const GameEvent& gameEvent) {
    if (gameEvent.EventName == "DialogueStart") {
        if (SceneObject* stick = joyStick.Get()) {
            // Switching off and on leaves the stick active but makes it pass through a disable.
            // "DialogueStart" arrives on every step, so this repeats per line.
            stick->SetActive(false);
            stick->SetActive(true);
        }
        SetItemsActive(false);
    } else if (gameEvent.EventName == "DialogueEnd") {
        SetItemsActive(true);
    }
}

void DialougeHandler::Reflect(TypeBuilder<DialougeHandler>& t) {
    t.Field("dialougeText", &DialougeHandler::dialougeText);
    t.Field("dialougeSplits", &DialougeHandler::dialougeSplits);
}

}  // namespace kep
