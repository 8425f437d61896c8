#pragma once
// Draws the Tilemap on its object: every tile that is not Empty in its palette colour (tinted by
// `color` and the material), walls with a dark edge round each merged wall block. `textured` (on by
// default) shades them: floors with a bevel and a per-tile pattern fixed by the cell, walls lit along
// the top and casting a shadow on the floor below and to the right; off, tiles are flat squares.
// `showGrid` adds a faint grid so distances can be counted (off by default). A symbol missing from
// the palette shows as a magenta square, so a typo in a level is seen as well as logged. Nothing is
// drawn without a Tilemap.
#include "engine/Vec.hpp"
#include "render/Renderer.hpp"

namespace kep {

class Tilemap;

class TilemapRenderer : public Renderer {
  public:
    Color color = Color::White();
    bool textured = true;
    bool showGrid = false;
    Color gridColor{0.0f, 0.0f, 0.0f, 0.18f};
    Color wallEdgeColor{0.05f, 0.05f, 0.07f, 1.0f};

    static void Reflect(TypeBuilder<TilemapRenderer>& t);

    TilemapRenderer();

    void Emit(DrawList& out) const override;
};

}  // namespace kep
