#pragma once
// A line or block of text inside the element's rectangle, in `color`, with a named font at fontSize
// canvas units (the renderer multiplies by the canvas scale), placed by alignment.
#include <string>
#include <utility>

#include "ui/Graphic.hpp"

namespace kep {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
  public:
    Text() { color = Color{0.196f, 0.196f, 0.196f, 1.0f}; }

    std::string text;
    std::string font;  // empty: the renderer's default font
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;

    void SetText(std::string value) { text = std::move(value); }

    // 0, 0.5 or 1 along each axis (y-down: 0 is the top), for placing the text block in the rect.
    [[nodiscard]] static Vec2 AlignmentPivot(TextAnchor anchor);

    static void Reflect(TypeBuilder<Text>& t);
};

}  // namespace kep
