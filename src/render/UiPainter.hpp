#pragma once
// Draws every canvas of the runtime over the world, back to front, from the UI model's draw list:
// images as rectangles of their colour (the sprite names "Circle", "Ring" and "Frame" draw those
// shapes in the rectangle; any other name draws the plain rectangle), text in DejaVu Sans ("Bold" and
// "Mono" fonts pick those faces) at fontSize × the canvas scale, and a caret after a focused input
// field's text. Canvas-group alpha is already in each item's colour.
namespace kep {

class Runtime;
class SdlPainter;

void PaintUi(SdlPainter& painter, Runtime& runtime);

}  // namespace kep
