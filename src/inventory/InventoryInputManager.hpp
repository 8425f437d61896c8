#pragma once
// Opens and closes an inventory screen and drives it from the keyboard: the "Inventory" button
// toggles it, "Pause" closes it; while it is open the player's input manager is switched off (the
// character stands still), the movement axes move the selection one slot per push, and
// "Interact" uses the selected item ("Action" drops it into the level when DropWithAction). Buttons and axes are read for PlayerID as the input manager
// names them. The mouse works on the slot buttons directly.
#include <cstdint>
#include <string>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class InventoryDisplay;
class CanvasGroup;
class SceneObject;
class InputManager;

class InventoryInputManager : public Behaviour {
  public:
    Ref<InventoryDisplay> TargetInventoryDisplay;
    // The screen shown while open (activated and deactivated); usually the display's panel.
    Ref<SceneObject> InventoryContainer;
    std::string PlayerID = "Player1";
    // Off: only OpenInventory / CloseInventory (buttons, hooks) open and close it.
    bool ToggleWithInventoryButton = true;
    // "Interact" uses the selected item (a stash screen uses nothing).
    bool UseWithInteract = true;
    // "Action" drops the selected item into the level (a stash screen drops nothing).
    bool DropWithAction = false;
    Hook OnOpen;
    Hook OnClose;

    [[nodiscard]] bool InventoryIsOpen() const { return _open; }
    // Open, or closed this frame: a Pause press belongs to the screen, which it closes, and does not
    // also pause the game.
    [[nodiscard]] bool HoldsPauseButton() const;
    void OpenInventory();
    void CloseInventory();
    void ToggleInventory();
    // Uses the selected item.
    void UseSelected();
    // Drops the selected item into the level, where its pick-up lands by the player.
    void DropSelected();

    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<InventoryInputManager>& t);

  private:
    [[nodiscard]] std::string Name(const char* button) const;
    void SetPlayerInput(bool active);
    bool _open = false;
    std::int64_t _openedFrame = -1;
    std::int64_t _closedFrame = -1;
    float _lastX = 0.0f;
    float _lastY = 0.0f;
};

}  // namespace kep
