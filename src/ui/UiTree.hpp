#pragma once
// Walking UI trees in draw order, for the renderer and the ray caster.
//
// To draw the UI: take BuildUiDrawList(runtime) and draw its items in order (back to front). Each item
// is one Image or Text with its final screen rectangle (pixels, y-down) and final colour (its colour,
// the tint of the control driving it and the alpha of the canvas groups above it, all multiplied);
// items that would be fully transparent are left out. Image: fill the rect with the sprite named by
// image->sprite tinted by color, or with color when there is no sprite. Text: text->text in
// text->font at text->fontSize * scale pixels, placed in the rect by text->alignment.
#include <functional>
#include <vector>

#include "engine/Vec.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/UiRect.hpp"

namespace kep {

class Runtime;
class SceneObject;
class Canvas;
class Graphic;
class Image;
class Text;

struct UiDrawItem {
    const Graphic* graphic = nullptr;
    const Image* image = nullptr;  // set when the graphic is an Image
    const Text* text = nullptr;    // set when the graphic is a Text
    const Canvas* canvas = nullptr;
    UiRect rect;         // screen pixels
    Color color;         // final colour, alpha included
    float scale = 1.0f;  // the canvas's scale factor: screen pixels per canvas unit
    bool caret = false;  // the text of a focused input field: show a caret after it
};

// Every canvas of the runtime, back to front.
[[nodiscard]] std::vector<UiDrawItem> BuildUiDrawList(Runtime& runtime);

struct UiNode {
    SceneObject& object;
    UiRect canvasRect;  // canvas units
    UiRect screenRect;  // pixels
    CanvasGroupState group;
    int depth = 0;  // 0 for the canvas object
};

// The canvas's tree in draw order (an object before its children, children in order), active objects
// only, stopping at objects that hold a canvas of their own. Nothing when the canvas is not active
// and enabled.
void VisitCanvasTree(Canvas& canvas, const std::function<void(const UiNode&)>& visit);

}  // namespace kep
