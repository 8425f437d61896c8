#pragma once
// The shared part of the controls: an interactable switch and a pointer-driven state that tints the
// control's graphic. A control responds only while interactable (its own switch, every canvas group
// above it, and itself active and enabled); otherwise it shows as Disabled.
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Vec.hpp"
#include "ui/EventHandlers.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    static void Reflect(TypeBuilder<ColorBlock>& t);
};

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
  public:
    bool interactable = true;
    // The graphic tinted by the state; empty: a graphic on the same object. Once the control is
    // enabled, change it through SetTargetGraphic so that the graphic hears of it.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    void SetInteractable(bool value) { interactable = value; }
    void SetTargetGraphic(Graphic* graphic);
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] SelectionState CurrentState() const;
    [[nodiscard]] Color StateColor() const;
    [[nodiscard]] bool IsPointerInside() const { return _pointerInside; }
    [[nodiscard]] bool IsPointerDown() const { return _pointerDown; }

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    static void Reflect(TypeBuilder<Selectable>& t);

  protected:
    Selectable() = default;

  private:
    bool _pointerInside = false;
    bool _pointerDown = false;
};

}  // namespace kep
