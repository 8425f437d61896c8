#pragma once
// How one tile of a map is shaded, packed in a few bits: wall or floor, which neighbours are walls,
// and one of a few pattern variants picked by the cell's position (so it is the same every frame).
// Light falls from the top left: a wall's top and left edges catch it, its bottom shows a darker
// face, and the floor right of and below a wall lies in its shadow. Floors get a bevelled edge and,
// on some variants, a scuff, so a room reads as tiles without a grid.
//
// Tiles with the same look and colour are the same picture, so the painter draws each once into a
// texture and copies it (SdlPainter::CachedPicture).
#include <cstdint>

#include "engine/Vec.hpp"

namespace kep {

class SdlPainter;
class Tilemap;
struct PixelRect;

namespace tile_look {
constexpr std::uint32_t kWall = 1u << 0;
constexpr std::uint32_t kWallAbove = 1u << 1;
constexpr std::uint32_t kWallLeft = 1u << 2;
constexpr std::uint32_t kWallBelow = 1u << 3;
constexpr std::uint32_t kWallAboveLeft = 1u << 4;
constexpr int kVariantShift = 5;
constexpr std::uint32_t kVariants = 8;
}  // namespace tile_look

// The look of a cell that is not Empty.
[[nodiscard]] std::uint32_t TileLookAt(const Tilemap& map, int col, int row);

// Paints one tile of that look filling `rect` (pixels, y down).
void PaintTileLook(SdlPainter& painter, const PixelRect& rect, std::uint32_t look, Color color);

}  // namespace kep
