/*
 * Runs one player's inventory screen as an open or closed state, driven by button presses or by
 * direct calls. Opening and closing both switch the container and the player's input, then
 * announce the change as an inventory event and last as a hook. While the screen is open, Update
 * turns axis pushes into selection steps and button presses into request events; it changes no
 * item itself and leaves that to the listeners. The frame numbers of the last opening and closing
 * keep one press from counting twice.
 */
#include "inventory/InventoryInputManager.hpp"

#include <cmath>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/InputManager.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryDisplay.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/InventorySlot.hpp"

namespace kep {

// Player1 uses the bare name and other players get a prefix: "Pause" stays "Pause" for Player1 and
// becomes "Player2_Pause" for Player2.
std::string InventoryInputManager::Name(const char* button) const {
    return PlayerID == "Player1" ? std::string(button) : PlayerID + "_" + button;
}

// Switching off is unconditional; switching on is held back by another open screen of the same
// player. The search skips this screen, so OnDisable can call this while its own _open is still
// true.
void InventoryInputManager::SetPlayerInput(bool active) {
    // Another screen still open (the stash closing as the inventory opens) keeps the player still.
    if (active)
        for (const InventoryInputManager* other : GetRuntime().FindObjectsOfType<InventoryInputManager>())
            if (other != this && other->PlayerID == PlayerID && other->_open) return;
    for (InputManager* input : GetRuntime().FindObjectsOfType<InputManager>())
        if (input->PlayerID == PlayerID) input->SetInputDetectionActive(active);
}

void InventoryInputManager::OpenInventory() {
    if (_open) return;
    _open = true;
    _openedFrame = GetRuntime().GetTime().frameCount;
    if (SceneObject* container = InventoryContainer.Get()) container->SetActive(true);
    SetPlayerInput(false);
    InventoryDisplay* display = TargetInventoryDisplay.Get();
    if (display) {
        // Redrawn before the event is built, so the slot, item and index it carries are read after
        // the redraw.
        display->Redraw();
        const Inventory* inventory = display->TargetInventory();
        InventoryEvent::Trigger(InventoryEventType::InventoryOpens, display->CurrentlySelectedInventorySlot(),
                                display->TargetInventoryName,
                                inventory ? inventory->ItemShared(display->SelectedIndex()) : nullptr, 0,
                                display->SelectedIndex(), display->PlayerID);
    }
    OnOpen.Invoke();
}

void InventoryInputManager::CloseInventory() {
    if (!_open) return;
    // Cleared before the event and the hook go out: a handler that calls CloseInventory again
    // returns at the check above instead of recursing.
    _open = false;
    _closedFrame = GetRuntime().GetTime().frameCount;
    if (SceneObject* container = InventoryContainer.Get()) container->SetActive(false);
    SetPlayerInput(true);
    if (InventoryDisplay* display = TargetInventoryDisplay.Get())
        InventoryEvent::Trigger(InventoryEventType::InventoryCloses, nullptr, display->TargetInventoryName, nullptr,
                                0, 0, display->PlayerID);
    OnClose.Invoke();
}

void InventoryInputManager::ToggleInventory() {
    if (_open)
        CloseInventory();
    else
        OpenInventory();
}

// Sends a request with the slot index and no item, so the receiver has to find the item by that
// index. A negative index means nothing is selected, and then no event is sent.
void InventoryInputManager::UseSelected() {
    InventoryDisplay* display = TargetInventoryDisplay.Get();
    if (!display || display->SelectedIndex() < 0) return;
    InventoryEvent::Trigger(InventoryEventType::UseRequest, display->CurrentlySelectedInventorySlot(),
                            display->TargetInventoryName, nullptr, 0, display->SelectedIndex(), display->PlayerID);
}

void InventoryInputManager::DropSelected() {
    InventoryDisplay* display = TargetInventoryDisplay.Get();
    if (!display || display->SelectedIndex() < 0) return;
    InventoryEvent::Trigger(InventoryEventType::Drop, display->CurrentlySelectedInventorySlot(),
                            display->TargetInventoryName, nullptr, 0, display->SelectedIndex(), display->PlayerID);
}

// Closed in frame 120, the screen still holds the button for the rest of that frame and lets go in
// 121. Code that runs later in the closing frame therefore gets the same answer as code that ran
// before it.
bool InventoryInputManager::HoldsPauseButton() const {
    return _open || _closedFrame == GetRuntime().GetTime().frameCount;
}

void InventoryInputManager::Start() {
    if (SceneObject* container = InventoryContainer.Get()) container->SetActive(false);
}

void InventoryInputManager::Update() {
    const InputSource& input = GetRuntime().Input();
    // A screen opened earlier in this frame, by a hook or another component, ignores the frame's
    // buttons; otherwise the press that opened it could also close it or use an item.
    const bool sameFrame = GetRuntime().GetTime().frameCount == _openedFrame;
    if (input.GetButtonDown(Name("Inventory")) && !sameFrame) {
        if (_open)
            CloseInventory();
        else if (ToggleWithInventoryButton)
            OpenInventory();
        return;
    }
    if (!_open || sameFrame) return;
    if (input.GetButtonDown(Name("Pause"))) {
        CloseInventory();
        return;
    }
    // One step per push of an axis past half way.
    const float x = input.GetAxis(Name("Horizontal"));
    const float y = input.GetAxis(Name("Vertical"));
    InventoryDisplay* display = TargetInventoryDisplay.Get();
    if (display) {
        // Steps only on the crossing: x going 0.3, 0.7, 0.9 moves once, at 0.7, and has to come
        // back to 0.5 or less before it can move again.
        const int dx = (std::fabs(x) > 0.5f && std::fabs(_lastX) <= 0.5f) ? (x > 0 ? 1 : -1) : 0;
        const int dy = (std::fabs(y) > 0.5f && std::fabs(_lastY) <= 0.5f) ? (y > 0 ? -1 : 1) : 0;  // up is a row back
        if (dx != 0 || dy != 0) display->MoveSelection(dx, dy);
    }
    _lastX = x;
    _lastY = y;
    if (UseWithInteract && input.GetButtonDown(Name("Interact"))) UseSelected();
    if (DropWithAction && input.GetButtonDown(Name("Action"))) DropSelected();
}

// Gives the input back, unless another open screen holds it, so the player is not left frozen.
// Unlike CloseInventory it sends no event, invokes no hook and leaves the container as it is.
void InventoryInputManager::OnDisable() {
    if (_open) SetPlayerInput(true);
    _open = false;
}

// The settings and hooks are registered; the open flag, the frame numbers and the last axis values
// are runtime state and stay out.
void InventoryInputManager::Reflect(TypeBuilder<InventoryInputManager>& t) {
    t.Field("TargetInventoryDisplay", &InventoryInputManager::TargetInventoryDisplay);
    t.Field("InventoryContainer", &InventoryInputManager::InventoryContainer);
    t.Field("PlayerID", &InventoryInputManager::PlayerID);
    t.Field("ToggleWithInventoryButton", &InventoryInputManager::ToggleWithInventoryButton);
    t.Field("DropWithAction", &InventoryInputManager::DropWithAction);
    t.Field("UseWithInteract", &InventoryInputManager::UseWithInteract);
    t.Field("OnOpen", &InventoryInputManager::OnOpen);
    t.Field("OnClose", &InventoryInputManager::OnClose);
    t.Operation("OpenInventory", &InventoryInputManager::OpenInventory);
    t.Operation("CloseInventory", &InventoryInputManager::CloseInventory);
    t.Operation("ToggleInventory", &InventoryInputManager::ToggleInventory);
    t.Operation("UseSelected", &InventoryInputManager::UseSelected);
    t.Operation("DropSelected", &InventoryInputManager::DropSelected);
}

}  // namespace kep
