#pragma once
// Something drawn in a UI tree: its rectangle is the object's (see RectTransform), its colour is
// `color`, tinted by the selectable that drives it (a button's pressed shade) and faded by the
// canvas groups above it. Raycast targets catch the pointer; others are see-through for input.
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Vec.hpp"
#include "ui/UiRect.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Canvas;
class Selectable;

class Graphic : public Behaviour {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    // Screen pixels.
    [[nodiscard]] UiRect Rect() const;
    [[nodiscard]] Canvas* GetCanvas() const;
    // color x the state colour of the selectable driving it x the groups' alpha: what to draw.
    [[nodiscard]] Color DrawColor() const;
    // The selectable whose state tints this graphic: one that names it as targetGraphic, else one on
    // the same object that names no graphic. Null when none.
    [[nodiscard]] const Selectable* TintSource() const;

    static void Reflect(TypeBuilder<Graphic>& t);

  protected:
    Graphic() = default;

  private:
    friend class Selectable;
    Ref<Selectable> _tintSource;
};

// Component-wise product (tints multiply).
[[nodiscard]] constexpr Color operator*(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace kep
