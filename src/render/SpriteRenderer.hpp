#pragma once
// A flat shape or a named sprite, `size` world units across before the object's scale, centred on
// the object and turned with it. The look is debug art meant to be read at a glance:
//
// - Rect, Circle, Ring, Triangle (pointing along the object's +x), Cross.
// - Disc: a character — a filled disc with a darker rim and a light arrowhead pointing where the object
//   faces (its +x axis, so a model child turned by the rotation ability shows the facing).
// - Sprite: `sprite` names one of the shapes above ("Square" is Rect); any other name draws a
//   rectangle with the name written on it, so a missing picture is visible rather than silent.
// - `icon`, when it names a drawn figure (render/Glyphs: "player", "guard", "battery", ...), is drawn
//   instead of all of the above, turned with the object; an unknown name leaves the shape and label.
#include <string>

#include "engine/Vec.hpp"
#include "render/Renderer.hpp"

namespace kep {

enum class SpriteShape { Rect, Circle, Ring, Disc, Triangle, Cross, Sprite };

class SpriteRenderer : public Renderer {
  public:
    SpriteShape shape = SpriteShape::Rect;
    std::string sprite;
    Vec2 size{1.0f, 1.0f};
    Color color = Color::White();
    // An edge drawn round the shape when not clear (a translucent plate under an icon); Disc always
    // gets a rim of its own colour, darker.
    Color outlineColor = Color::Clear();
    // Text written on the shape (a door's name, a key's letter); empty for none.
    std::string label;
    std::string icon;

    static void Reflect(TypeBuilder<SpriteRenderer>& t);

    void SetColor(Color c) { color = c; }
    void SetSprite(std::string name) { sprite = std::move(name); }

    // The shape this renderer draws once a sprite name is looked up; Sprite when the name is unknown.
    [[nodiscard]] SpriteShape ResolvedShape() const;
    // Colour tinted by the material.
    [[nodiscard]] Color FinalColor() const;

    void Emit(DrawList& out) const override;
};

}  // namespace kep
