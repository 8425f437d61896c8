#pragma once
// A sprite, tinted by `color`, stretched over the element's rectangle; with no sprite, a plain
// rectangle of `color`. Sprites are named; the renderer looks the name up and draws the plain
// rectangle when it knows no such sprite.
#include <string>
#include <utility>

#include "ui/Graphic.hpp"

namespace kep {

class Image : public Graphic {
  public:
    std::string sprite;

    void SetSprite(std::string name) { sprite = std::move(name); }
    [[nodiscard]] bool HasSprite() const { return !sprite.empty(); }

    static void Reflect(TypeBuilder<Image>& t);
};

}  // namespace kep
