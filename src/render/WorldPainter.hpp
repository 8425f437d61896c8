#pragma once
// Turns a draw list (world units) into pixels through one frame's view.
#include "render/Camera.hpp"
#include "render/DrawList.hpp"
#include "render/SdlPainter.hpp"

namespace kep {

// Commands wholly off screen are skipped.
void PaintDrawList(SdlPainter& painter, const DrawList& list, const ViewTransform& view);

}  // namespace kep
