/*
 * Tracks the pointer over a control and turns it into a state and a tint. The pointer handlers
 * only set two flags; CurrentState combines them with the interactable checks whenever it is
 * asked, so a change in a canvas group needs no notification. Graphic finds its way back here
 * through _tintSource.
 */
#include "ui/Selectable.hpp"

#include "engine/SceneObject.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Graphic.hpp"

namespace kep {

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroupState::Of(GetObject()).interactable;
}

SelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // Leaving a held control shows Normal and returning shows Pressed again, because _pointerDown
    // outlasts the exit.
    if (_pointerDown && _pointerInside) return SelectionState::Pressed;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::StateColor() const {
    switch (CurrentState()) {
        case SelectionState::Normal:
            return colors.normalColor;
        case SelectionState::Highlighted:
            return colors.highlightedColor;
        case SelectionState::Pressed:
            return colors.pressedColor;
        case SelectionState::Disabled:
            return colors.disabledColor;
    }
    return colors.normalColor;
}

void Selectable::OnEnable() {
    // A graphic elsewhere learns who tints it; one on the same object finds us by itself.
    if (Graphic* graphic = targetGraphic.Get()) graphic->_tintSource = this;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    targetGraphic = graphic;
    if (graphic) graphic->_tintSource = this;
}

void Selectable::OnDisable() {
    // Cleared so that a control enabled again does not come back looking hovered or held.
    _pointerInside = false;
    _pointerDown = false;
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    // Recorded even while not interactable, so the highlight appears as soon as the control
    // becomes usable under the pointer.
    _pointerInside = true;
}

void Selectable::OnPointerExit(const PointerEventData&) {
    _pointerInside = false;
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) _pointerDown = true;
}

void Selectable::OnPointerUp(const PointerEventData&) {
    _pointerDown = false;
}

}  // namespace kep
