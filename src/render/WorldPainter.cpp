/*
 * Projects each world-space command through the view and hands it to the painter in list order, so
 * later commands cover earlier ones. Rectangles, tiles, circles, rings and texts are first tested
 * against the screen edges; lines, polygons and polylines go straight through. Sizes and radii in
 * world units are multiplied by the view's pixels per unit, whereas line thickness is passed on as
 * it is. Tiles take an extra path through the painter's picture cache.
 */
#include "render/WorldPainter.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "render/TileLook.hpp"

namespace kep {
namespace {

bool OffScreen(Vec2 center, float reach, Vec2 screen) {
    return center.x + reach < 0.0f || center.y + reach < 0.0f || center.x - reach > screen.x ||
           center.y - reach > screen.y;
}

// Each channel is clamped and rounded to 8 bits, red in the top byte, so alpha 0.2 packs as 51.
// Tile colours that round alike share a key and hence a cached picture.
std::uint32_t PackColor(Color c) {
    auto ch = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return ch(c.r) << 24 | ch(c.g) << 16 | ch(c.b) << 8 | ch(c.a);
}

}  // namespace

float WorldTextScale(float sizePx, float pixelsPerUnit) {
    // Written as a negated test so that NaN is caught along with zero and negatives, before the
    // division by sizePx.
    if (!(sizePx > 0.0f)) return 1.0f;
    const float scale = pixelsPerUnit / kWorldTextPixelsPerUnit;
    // The larger ratio wins, so sizePx times the result does not drop below kMinWorldTextPx; at
    // twice kWorldTextPixelsPerUnit the first ratio is 2.
    return std::isfinite(scale) ? std::max(scale, kMinWorldTextPx / sizePx) : 1.0f;
}

void PaintDrawList(SdlPainter& painter, const DrawList& list, const ViewTransform& view) {
    const float ppu = view.PixelsPerUnit();
    const Vec2 screen = view.screenSize;
    std::vector<Vec2> pts;
    for (const DrawCommand& c : list.Commands()) {
        switch (c.kind) {
            case DrawKind::Rect: {
                const Vec2 center = view.WorldToScreen(c.position);
                const Vec2 size = c.size * ppu;
                // Half a square's diagonal is about 0.707 of its side, so 0.75 of the longer side
                // covers the rectangle at any angle.
                if (OffScreen(center, 0.75f * std::max(size.x, size.y), screen)) break;
                if (std::fmod(std::abs(c.angle), 360.0f) < 1e-4f) {
                    const PixelRect r{center - size * 0.5f, size};
                    if (c.outline)
                        painter.OutlineRect(r, c.color, c.thickness, c.dashed);
                    else
                        painter.FillRect(r, c.color);
                    break;
                }
                // Screen y points down, so a counter-clockwise world angle turns clockwise here.
                const float a = -c.angle * 3.14159265f / 180.0f;
                // Half-axes of the turned box. For 40 by 20 pixels at 90 degrees, ux is (0, -20)
                // and uy is (10, 0), so the box's right side faces up the screen.
                const Vec2 ux{std::cos(a) * size.x * 0.5f, std::sin(a) * size.x * 0.5f};
                const Vec2 uy{-std::sin(a) * size.y * 0.5f, std::cos(a) * size.y * 0.5f};
                const std::array<Vec2, 4> q{center - ux - uy, center + ux - uy, center + ux + uy,
                                            center - ux + uy};
                if (c.outline)
                    painter.Polyline(q, c.thickness, c.color, true, c.dashed);
                else
                    painter.FillQuad(q, c.color);
                break;
            }
            case DrawKind::Tile: {
                const Vec2 center = view.WorldToScreen(c.position);
                const Vec2 size = c.size * ppu;
                if (OffScreen(center, 0.75f * std::max(size.x, size.y), screen)) break;
                const PixelRect r{center - size * 0.5f, size};
                // Tiles of one look and colour are one picture, drawn once and copied.
                const std::uint64_t key = static_cast<std::uint64_t>(PackColor(c.color)) << 32 | c.tileLook;
                if (painter.DrawPicture(key, r)) break;
                // When no picture can be begun, the tile is painted straight to its place;
                // otherwise drawing goes to the picture's own origin until EndPicture.
                if (painter.BeginPicture(key, r, c.color.a >= 1.0f)) {
                    // The picture is as big as the rect snaps to, which a fractional size may not be.
                    const SDL_Rect snapped = SdlPainter::Snap(r);
                    const Vec2 whole{static_cast<float>(snapped.w), static_cast<float>(snapped.h)};
                    PaintTileLook(painter, {{0.0f, 0.0f}, whole}, c.tileLook, c.color);
                    painter.EndPicture();
                } else {
                    PaintTileLook(painter, r, c.tileLook, c.color);
                }
                break;
            }
            case DrawKind::Circle: {
                const Vec2 center = view.WorldToScreen(c.position);
                if (OffScreen(center, c.radius * ppu, screen)) break;
                painter.FillCircle(center, c.radius * ppu, c.color);
                break;
            }
            case DrawKind::Ring: {
                const Vec2 center = view.WorldToScreen(c.position);
                if (OffScreen(center, c.radius * ppu + c.thickness, screen)) break;
                painter.Ring(center, c.radius * ppu, c.thickness, c.color, c.dashed);
                break;
            }
            case DrawKind::Polygon:
            case DrawKind::Polyline: {
                pts.clear();
                for (Vec2 p : list.Points(c)) pts.push_back(view.WorldToScreen(p));
                if (c.kind == DrawKind::Polygon)
                    painter.FillPolygon(pts, c.color);
                else
                    painter.Polyline(pts, c.thickness, c.color, c.closed, c.dashed);
                break;
            }
            case DrawKind::Line:
                // For a line, size holds the second end point in world units, not an extent.
                painter.Line(view.WorldToScreen(c.position), view.WorldToScreen(c.size), c.thickness, c.color,
                             c.dashed);
                break;
            case DrawKind::Text: {
                const float scale = c.worldText ? WorldTextScale(c.textSize, ppu) : 1.0f;
                const float sizePx = c.textSize * scale;
                // Here size is a pixel offset added after projection, scaled like the letters so
                // that text and offset keep their proportions.
                const Vec2 anchor = view.WorldToScreen(c.position) + c.size * scale;
                if (OffScreen(anchor, 200.0f, screen)) break;
                const Vec2 size = painter.MeasureText(c.text, sizePx);
                const Vec2 topLeft = anchor - size * 0.5f;
                // The box goes down before the letters and leaves 4 pixels at the sides and 1
                // above and below, times scale.
                if (c.background.a > 0.0f)
                    painter.FillRect({topLeft - Vec2{4.0f, 1.0f} * scale, size + Vec2{8.0f, 2.0f} * scale},
                                     c.background);
                painter.Text(c.text, topLeft, sizePx, c.color);
                break;
            }
        }
    }
}

}  // namespace kep
