#pragma once
// Turns a draw list (world units) into pixels through one frame's view.
#include "render/Camera.hpp"
#include "render/DrawList.hpp"
#include "render/SdlPainter.hpp"

namespace kep {

// How much world text written `sizePx` high grows (or shrinks) at `pixelsPerUnit`: with the view,
// but never below kMinWorldTextPx; its offset and box scale alike.
[[nodiscard]] float WorldTextScale(float sizePx, float pixelsPerUnit);

// Commands wholly off screen are skipped.
void PaintDrawList(SdlPainter& painter, const DrawList& list, const ViewTransform& view);

}  // namespace kep
