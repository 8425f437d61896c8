#pragma once
// Draws the Tilemap on its object: every tile that is not Empty as a square in its palette colour
// (tinted by `color` and the material), walls with a dark edge round each merged wall block, and a
// faint grid so distances can be counted. A symbol missing from the palette shows as a magenta
// square, so a typo in a level is seen as well as logged. Nothing is drawn without a Tilemap.
#include "engine/Vec.hpp"
#include "render/Renderer.hpp"

namespace kep {

class Tilemap;

class TilemapRenderer : public Renderer {
  public:
    Color color = Color::White();
    bool showGrid = true;
    Color gridColor{0.0f, 0.0f, 0.0f, 0.18f};
    Color wallEdgeColor{0.05f, 0.05f, 0.07f, 1.0f};

    static void Reflect(TypeBuilder<TilemapRenderer>& t);

    TilemapRenderer();

    void Emit(DrawList& out) const override;
};

}  // namespace kep
