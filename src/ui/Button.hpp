#pragma once
// A clickable control: onClick runs when the pointer is pressed and released over it while it is
// interactable (a drag in between cancels the click). Each press is heard ("ui_click").
#include "engine/Hook.hpp"
#include "ui/Selectable.hpp"

namespace kep {

class Button : public Selectable, public IPointerClickHandler {
  public:
    Hook onClick;

    // Runs onClick as a click would: only while interactable. Returns whether it ran.
    bool Press();

    void OnPointerClick(const PointerEventData& data) override;

    static void Reflect(TypeBuilder<Button>& t);
};

}  // namespace kep
