/*
 * Paints the runtime's user interface by walking a list of draw items and handing each to an image
 * or a text routine. PaintUi passes the output size on, reads the player's text scale, then has
 * the list built; item rectangles are used as pixels without further conversion. Colour and canvas
 * scale come with each item, while the text scale applies to text alone.
 */
#include "render/UiPainter.hpp"

#include <algorithm>
#include <string_view>

#include "engine/Runtime.hpp"
#include "render/Glyphs.hpp"
#include "render/SdlPainter.hpp"
#include "ui/Image.hpp"
#include "ui/Text.hpp"
#include "ui/UIEventSystem.hpp"
#include "ui/UiTree.hpp"

namespace kep {
namespace {

PixelRect ToPixels(const UiRect& r) {
    return {{r.x, r.y}, {r.width, r.height}};
}

// Bold is tested first, so a name holding both words gives Bold. Only two spellings of each are
// matched: "MONO" falls through to Regular.
FontFace FaceOf(std::string_view font) {
    if (font.find("Bold") != std::string_view::npos || font.find("bold") != std::string_view::npos)
        return FontFace::Bold;
    if (font.find("Mono") != std::string_view::npos || font.find("mono") != std::string_view::npos)
        return FontFace::Mono;
    return FontFace::Regular;
}

void Align(TextAnchor anchor, TextHAlign& h, TextVAlign& v) {
    switch (anchor) {
        case TextAnchor::UpperLeft:
            h = TextHAlign::Left;
            v = TextVAlign::Top;
            break;
        case TextAnchor::UpperCenter:
            h = TextHAlign::Center;
            v = TextVAlign::Top;
            break;
        case TextAnchor::UpperRight:
            h = TextHAlign::Right;
            v = TextVAlign::Top;
            break;
        case TextAnchor::MiddleLeft:
            h = TextHAlign::Left;
            v = TextVAlign::Middle;
            break;
        case TextAnchor::MiddleCenter:
            h = TextHAlign::Center;
            v = TextVAlign::Middle;
            break;
        case TextAnchor::MiddleRight:
            h = TextHAlign::Right;
            v = TextVAlign::Middle;
            break;
        case TextAnchor::LowerLeft:
            h = TextHAlign::Left;
            v = TextVAlign::Bottom;
            break;
        case TextAnchor::LowerCenter:
            h = TextHAlign::Center;
            v = TextVAlign::Bottom;
            break;
        case TextAnchor::LowerRight:
            h = TextHAlign::Right;
            v = TextVAlign::Bottom;
            break;
    }
}

void PaintImage(SdlPainter& painter, const UiDrawItem& item) {
    const PixelRect r = ToPixels(item.rect);
    const std::string_view sprite = item.image->sprite;
    const float radius = 0.5f * std::min(r.size.x, r.size.y);
    // Drawn figures are looked up before the shape names, so a glyph sharing a name with a shape
    // would win.
    if (const Glyph* glyph = FindGlyph(sprite)) {
        // Square in the middle of the image, y flipped: the glyph's up is the screen's up.
        const float side = 2.0f * radius;
        GlyphPainterSink sink{painter};
        DrawGlyph(*glyph, {r.Center(), {side, 0.0f}, {0.0f, -side}}, item.color, sink);
    } else if (sprite == "Circle") {
        painter.FillCircle(r.Center(), radius, item.color);
    } else if (sprite == "Ring") {
        // Half of the 3 pixel stroke comes off the radius: a 40 pixel square image gives 20 - 1.5
        // = 18.5.
        painter.Ring(r.Center(), radius - 1.5f, 3.0f, item.color);
    } else if (sprite == "Frame") {
        painter.OutlineRect(r, item.color, std::max(1.0f, 2.0f * item.scale));
    } else {
        painter.FillRect(r, item.color);
    }
}

void PaintText(SdlPainter& painter, const UiDrawItem& item, float textScale) {
    const Text& text = *item.text;
    TextHAlign h = TextHAlign::Left;
    TextVAlign v = TextVAlign::Top;
    Align(text.alignment, h, v);
    // Font size 20 on a canvas scaled by 1.5 with text scale 2 gives 60 pixels; the floor of 1
    // keeps a tiny or zero scale from producing an empty size.
    const float size = std::max(1.0f, static_cast<float>(text.fontSize) * item.scale * textScale);
    const PixelRect r = ToPixels(item.rect);
    const FontFace face = FaceOf(text.font);
    if (!text.text.empty()) painter.TextInRect(text.text, r, size, item.color, h, v, true, face);
    if (!item.caret) return;
    // The caret sits after the last line's end; single-line fields are the only ones that focus.
    const Vec2 measured = painter.MeasureText(text.text, size, face);
    // An empty field still shows its caret, so a measured height of zero falls back to a line
    // height estimated from the font size.
    const float lineHeight = measured.y > 0.0f ? measured.y : size * 1.2f;
    float x = r.min.x;
    // Centred text starts at half the spare width and ends one text width later: in 200 pixels, a
    // text of 60 ends at 70 + 60 = 130, which is (200 + 60) / 2.
    if (h == TextHAlign::Center)
        x += (r.size.x + measured.x) * 0.5f;
    else if (h == TextHAlign::Right)
        x += r.size.x;
    else
        x += measured.x;
    float y = r.min.y;
    if (v == TextVAlign::Middle) y += (r.size.y - lineHeight) * 0.5f;
    if (v == TextVAlign::Bottom) y += r.size.y - lineHeight;
    painter.FillRect({{x + 1.0f, y + 2.0f}, {std::max(1.0f, item.scale * 2.0f), lineHeight - 4.0f}},
                     item.color);
}

}  // namespace

void PaintUi(SdlPainter& painter, Runtime& runtime) {
    UIEventSystem::Of(runtime).SetScreenSize(painter.OutputSize());
    // The player's text size from the settings; kept within what the layouts can hold.
    const float textScale = std::clamp(runtime.GetPrefs().GetFloat("TextScale", 1.0f), 0.5f, 2.0f);
    for (const UiDrawItem& item : BuildUiDrawList(runtime)) {
        // An item with an image is painted as an image even if it has text too; one with neither
        // is skipped.
        if (item.image) {
            PaintImage(painter, item);
        } else if (item.text) {
            PaintText(painter, item, textScale);
        }
    }
}

}  // namespace kep
