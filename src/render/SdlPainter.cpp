/*
 * Turns float pixel shapes, pictures and text into SDL render calls. Colours pass through one
 * conversion that applies the opacity, and curved or slanted shapes are built as triangles in a
 * shared scratch buffer and sent in one geometry call. Pictures, text and the dark layer live in
 * textures. Cached pictures and text carry the number of the frame that last used them, so
 * EndFrame has to run once after a frame's drawing, both to free stale ones and to advance the
 * count. BeginLayer/EndLayer and BeginPicture/EndPicture switch the render target and blend mode,
 * so a successful Begin needs its End.
 */
#include "render/SdlPainter.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.hpp"

namespace kep {
namespace {

constexpr float kPi = 3.14159265358979f;
// Dash and gap in pixels, a period of 12: a 20 px line gets dashes at 0-7 and 12-19.
constexpr float kDash = 7.0f;
constexpr float kGap = 5.0f;

const char* FaceFile(FontFace face) {
    switch (face) {
        case FontFace::Bold:
            return "DejaVuSans-Bold.ttf";
        case FontFace::Mono:
            return "DejaVuSansMono.ttf";
        case FontFace::Regular:
            break;
    }
    return "DejaVuSans.ttf";
}

// Takes the first folder that holds the regular face. A KEP_FONT_DIR without that file falls
// through to the system folders, and an empty result means none was found. The error_code overload
// keeps an unreadable folder from throwing.
std::string FindFontDirectory() {
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("KEP_FONT_DIR"); env && *env) candidates.emplace_back(env);
    candidates.emplace_back("/usr/share/fonts/truetype/dejavu");
    candidates.emplace_back("/usr/share/fonts/dejavu");
    std::error_code ec;
    for (const std::string& dir : candidates)
        if (std::filesystem::exists(std::filesystem::path(dir) / "DejaVuSans.ttf", ec)) return dir;
    return {};
}

// Aims at one segment per 4 px of circumference: radius 10 gives 62.8 / 4, rounded up to 16. The
// floor of 12 keeps small circles round and the cap of 160, reached near radius 102, bounds the
// vertex count.
int CircleSegments(float radius) {
    return std::clamp(static_cast<int>(std::ceil(2.0f * kPi * radius / 4.0f)), 12, 160);
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer) : _renderer(renderer) {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    if (TTF_Init() != 0) {
        Log::Warning(std::string("Text is off: the font library did not start (") + TTF_GetError() + ")");
        // _fontsOk is still false here, so Font() returns null and the text calls draw nothing.
        return;
    }
    _fontDirectory = FindFontDirectory();
    _fontsOk = !_fontDirectory.empty();
    if (!_fontsOk)
        Log::Warning("Text is off: DejaVuSans.ttf not found (install fonts-dejavu-core or set KEP_FONT_DIR)");
}

// Textures belong to the renderer, so they are destroyed while it still exists, and fonts have to
// be closed before TTF_Quit. The TTF_WasInit check covers a library that never started.
SdlPainter::~SdlPainter() {
    if (_layer) SDL_DestroyTexture(_layer);
    for (auto& [key, picture] : _pictures) SDL_DestroyTexture(picture.texture);
    for (auto& [key, text] : _texts) SDL_DestroyTexture(text.texture);
    for (auto& [key, font] : _fonts)
        if (font) TTF_CloseFont(font);
    if (TTF_WasInit() > 0) TTF_Quit();
}

Vec2 SdlPainter::OutputSize() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Values outside 0..1 are clamped rather than wrapped. Opacity scales alpha alone: alpha 0.5 at
// opacity 0.5 gives 0.25 * 255 = 63.75, stored as 64.
SDL_Color SdlPainter::ToSdl(Color c) const {
    auto channel = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * _opacity)};
}

void SdlPainter::SetClip(std::optional<PixelRect> clip) {
    if (!clip) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const SDL_Rect r{static_cast<int>(std::floor(clip->min.x)), static_cast<int>(std::floor(clip->min.y)),
                     static_cast<int>(std::ceil(clip->size.x)), static_cast<int>(std::ceil(clip->size.y))};
    SDL_RenderSetClipRect(_renderer, &r);
}

void SdlPainter::Clear(Color color) {
    const SDL_Color c = ToSdl({color.r, color.g, color.b, 1.0f});
    // Alpha is a fixed 255 because ToSdl has already multiplied its own by the opacity; a fading
    // group must not make the background translucent.
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(_renderer);
}

// With no index list, SDL reads three consecutive vertices as one triangle, so callers pass whole
// triples.
void SdlPainter::Triangles(std::span<const SDL_Vertex> vertices) {
    if (vertices.empty()) return;
    SDL_RenderGeometry(_renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

// Snapped to whole pixels so neighbouring tiles share their edges exactly (no seams, no overlaps).
SDL_Rect SdlPainter::Snap(PixelRect rect) {
    // Far beyond any output, so the rounding stays within an int.
    auto px = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1.0e6f, 1.0e6f))); };
    // Both edges are rounded and the size is their difference. Rounding the size itself would open
    // seams: spans 0-10.4 and 10.4-20.8 become 0-10 and 10-21, widths 10 and 11. A sliver such as
    // 10.1-10.4 comes out with width 0, which callers have to check for.
    const int x0 = px(rect.min.x);
    const int y0 = px(rect.min.y);
    const int x1 = px(rect.min.x + rect.size.x);
    const int y1 = px(rect.min.y + rect.size.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

void SdlPainter::FillRect(PixelRect rect, Color color) {
    const SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    const SDL_Rect s = Snap(rect);
    if (s.w <= 0 || s.h <= 0) return;
    const SDL_FRect r{static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.w),
                      static_cast<float>(s.h)};
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(_renderer, &r);
}

// Looks up by key and snapped size; the position is not part of the key, so one picture serves
// many places. The same rect at another fractional offset may snap one pixel wider and need its
// own picture.
bool SdlPainter::DrawPicture(std::uint64_t key, PixelRect rect) {
    const SDL_Rect dst = Snap(rect);
    // An empty rect counts as drawn, so the caller does not go on to BeginPicture, which refuses
    // such sizes.
    if (dst.w <= 0 || dst.h <= 0) return true;
    const auto it = _pictures.find({key, dst.w, dst.h});
    if (it == _pictures.end()) return false;
    // Marks the picture as used, which keeps EndFrame from dropping it.
    it->second.lastFrame = _frame;
    SDL_RenderCopy(_renderer, it->second.texture, nullptr, &dst);
    return true;
}

// Pictures do not nest: there is a single set of saved state, so a second Begin before EndPicture
// is refused. On a false return the render target is still the one that was set before.
bool SdlPainter::BeginPicture(std::uint64_t key, PixelRect rect, bool opaque) {
    if (_openPicture) return false;
    const SDL_Rect dst = Snap(rect);
    if (dst.w <= 0 || dst.h <= 0) return false;
    // The output's own layout where the renderer takes it, so copies need no conversion.
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, dst.w, dst.h);
    if (!texture)
        texture =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, dst.w, dst.h);
    if (!texture) return false;
    // Read before the switch, so that EndPicture can return to whatever was being drawn into, the
    // output or another texture.
    _openPreviousTarget = SDL_GetRenderTarget(_renderer);
    if (SDL_SetRenderTarget(_renderer, texture) != 0) {
        SDL_DestroyTexture(texture);
        return false;
    }
    // This mode governs how the finished picture is copied later; the renderer's draw blend mode
    // governs the shapes drawn into it now.
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_GetRenderDrawBlendMode(_renderer, &_openPreviousBlend);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderClear(_renderer);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    // std::map entries do not move, so the pointer kept in _openPicture holds until this entry is
    // erased. It carries the current frame number, so this frame's EndFrame leaves it alone.
    Picture& picture = _pictures[{key, dst.w, dst.h}];
    // Redrawing under an existing key and size replaces the old texture, which nothing else would
    // free.
    if (picture.texture) SDL_DestroyTexture(picture.texture);
    picture = {texture, _frame};
    _openPicture = &picture;
    _openRect = dst;
    return true;
}

void SdlPainter::EndPicture() {
    if (!_openPicture) return;
    // The target goes back first, because the copy below has to land there and not in the picture
    // itself.
    SDL_SetRenderTarget(_renderer, _openPreviousTarget);
    SDL_SetRenderDrawBlendMode(_renderer, _openPreviousBlend);
    SDL_RenderCopy(_renderer, _openPicture->texture, nullptr, &_openRect);
    _openPicture = nullptr;
}

// The band is centred on the rectangle's edge, as the dashed and turned outlines are.
void SdlPainter::OutlineRect(PixelRect rect, Color color, float thickness, bool dashed) {
    // Thinner outlines are raised to one pixel, as they could otherwise snap to nothing.
    const float t = std::max(1.0f, thickness);
    if (!dashed) {
        // Grown by half the thickness on all sides. A 20 x 10 rect at (10, 10) with t = 2 becomes
        // 22 x 12 at (9, 9): two 22 x 2 strips above and below, and two 2 x 8 strips between them.
        // The side strips leave out the corners, so a translucent colour is not blended twice
        // there. If the rect is lower than t, their height is negative and FillRect drops them.
        const PixelRect o{rect.min - Vec2{t * 0.5f, t * 0.5f}, rect.size + Vec2{t, t}};
        FillRect({o.min, {o.size.x, t}}, color);
        FillRect({{o.min.x, o.Max().y - t}, {o.size.x, t}}, color);
        FillRect({{o.min.x, o.min.y + t}, {t, o.size.y - 2 * t}}, color);
        FillRect({{o.Max().x - t, o.min.y + t}, {t, o.size.y - 2 * t}}, color);
        return;
    }
    const std::array<Vec2, 4> corners{rect.min, Vec2{rect.Max().x, rect.min.y}, rect.Max(),
                                      Vec2{rect.min.x, rect.Max().y}};
    Polyline(corners, t, color, true, true);
}

// Corners must run in order around the shape, since it is split along the diagonal p[0]-p[2].
// Unlike FillRect it is not snapped to whole pixels.
void SdlPainter::FillQuad(const std::array<Vec2, 4>& p, Color color) {
    const SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    auto v = [&](Vec2 q) { return SDL_Vertex{{q.x, q.y}, c, {0, 0}}; };
    const std::array<SDL_Vertex, 6> tris{v(p[0]), v(p[1]), v(p[2]), v(p[0]), v(p[2]), v(p[3])};
    Triangles(tris);
}

// Five points give the triangles 0-1-2, 0-2-3 and 0-3-4. The fan stays inside the outline for
// convex shapes, and for concave ones where points[0] sees the whole interior.
void SdlPainter::FillPolygon(std::span<const Vec2> points, Color color) {
    const SDL_Color c = ToSdl(color);
    if (points.size() < 3 || c.a == 0) return;
    // clear() keeps the capacity, so the buffer soon stops allocating. Its contents last until the
    // next shape that uses it.
    _scratch.clear();
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        _scratch.push_back({{points[0].x, points[0].y}, c, {0, 0}});
        _scratch.push_back({{points[i].x, points[i].y}, c, {0, 0}});
        _scratch.push_back({{points[i + 1].x, points[i + 1].y}, c, {0, 0}});
    }
    Triangles(_scratch);
}

void SdlPainter::FillShadedTriangles(std::span<const Vec2> points, std::span<const Color> colors) {
    // Cut to the shorter span and then to whole triangles: 7 points with 9 colours draw 6
    // vertices.
    const std::size_t n = std::min(points.size(), colors.size()) / 3 * 3;
    _scratch.clear();
    // Alpha 0 is not skipped here as in the other fills: a transparent corner is one end of a
    // gradient, and inside a layer it has to overwrite what is there.
    for (std::size_t i = 0; i < n; ++i) _scratch.push_back({{points[i].x, points[i].y}, ToSdl(colors[i]), {0, 0}});
    Triangles(_scratch);
}

bool SdlPainter::BeginLayer() {
    // A repeated call carries on with the open layer and does not clear it.
    if (_inLayer) return true;
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    // The texture is kept between frames and made anew when the output changes size. If creation
    // fails, _layer stays null and the next call tries again.
    if (!_layer || w != _layerWidth || h != _layerHeight) {
        if (_layer) SDL_DestroyTexture(_layer);
        _layer = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        _layerWidth = w;
        _layerHeight = h;
        if (!_layer) return false;
        SDL_SetTextureBlendMode(_layer, SDL_BLENDMODE_BLEND);
    }
    if (SDL_SetRenderTarget(_renderer, _layer) != 0) return false;
    // Without blending, a shape writes its own alpha into the layer, which is how a faint light
    // lowers the darkness already there.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderClear(_renderer);
    _inLayer = true;
    return true;
}

void SdlPainter::EndLayer() {
    if (!_inLayer) return;
    _inLayer = false;
    // A null target is the renderer's own output. The copy then blends by the mode set on the
    // layer texture, so its clear parts leave the output as it was.
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(_renderer, _layer, nullptr, nullptr);
}

void SdlPainter::FillCircle(Vec2 center, float radius, Color color) {
    const SDL_Color c = ToSdl(color);
    if (radius <= 0.0f || c.a == 0) return;
    const int n = CircleSegments(radius);
    _scratch.clear();
    Vec2 prev{center.x + radius, center.y};
    // Wedges around the centre, counter-clockwise on screen because y points down and the sine is
    // subtracted. Neighbours share the point in prev, so no gap opens between them.
    for (int i = 1; i <= n; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        const Vec2 next{center.x + radius * std::cos(a), center.y - radius * std::sin(a)};
        _scratch.push_back({{center.x, center.y}, c, {0, 0}});
        _scratch.push_back({{prev.x, prev.y}, c, {0, 0}});
        _scratch.push_back({{next.x, next.y}, c, {0, 0}});
        prev = next;
    }
    Triangles(_scratch);
}

void SdlPainter::Ring(Vec2 center, float radius, float thickness, Color color, bool dashed) {
    const SDL_Color c = ToSdl(color);
    if (radius <= 0.0f || c.a == 0) return;
    // The band straddles the radius: radius 20 and thickness 4 cover 18 to 22. If half the
    // thickness exceeds the radius, the inner edge stops at 0 and the ring becomes a disc.
    const float inner = std::max(0.0f, radius - thickness * 0.5f);
    const float outer = radius + thickness * 0.5f;
    int n = CircleSegments(radius);
    // Slices of about 6 px, alternately drawn and skipped. Clearing the lowest bit makes the count
    // even, so the last slice is a gap and does not merge with the first dash. Radius 20 gives
    // 125.7 / 6, cut to 20 slices and 10 dashes.
    if (dashed) n = std::max(8, static_cast<int>(2.0f * kPi * radius / 6.0f)) & ~1;
    _scratch.clear();
    for (int i = 0; i < n; ++i) {
        if (dashed && (i % 2) == 1) continue;
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(n);
        const SDL_Vertex i0{{center.x + inner * std::cos(a0), center.y - inner * std::sin(a0)}, c, {0, 0}};
        const SDL_Vertex o0{{center.x + outer * std::cos(a0), center.y - outer * std::sin(a0)}, c, {0, 0}};
        const SDL_Vertex i1{{center.x + inner * std::cos(a1), center.y - inner * std::sin(a1)}, c, {0, 0}};
        const SDL_Vertex o1{{center.x + outer * std::cos(a1), center.y - outer * std::sin(a1)}, c, {0, 0}};
        _scratch.insert(_scratch.end(), {i0, o0, o1, i0, o1, i1});
    }
    Triangles(_scratch);
}

void SdlPainter::Line(Vec2 from, Vec2 to, float thickness, Color color, bool dashed) {
    const Vec2 d = to - from;
    const float length = Length(d);
    // Too short to have a direction; dividing by such a length would blow up.
    if (length < 1e-3f) return;
    const Vec2 dir = d / length;
    // The normal scaled to half the width: from (0, 0) to (10, 0) with thickness 4 it is (0, 2),
    // so the quad spans y -2 to 2. The ends are flat and stop exactly at the given points.
    const Vec2 n = Vec2{-dir.y, dir.x} * (std::max(1.0f, thickness) * 0.5f);
    auto segment = [&](Vec2 a, Vec2 b) { FillQuad({a + n, b + n, b - n, a - n}, color); };
    if (!dashed) {
        segment(from, to);
        return;
    }
    // The last dash is cut at the end point: a 15 px line draws 0-7 and 12-15.
    for (float s = 0.0f; s < length; s += kDash + kGap)
        segment(from + dir * s, from + dir * std::min(length, s + kDash));
}

// Segments are separate lines, so the dash pattern starts again at each point and joints get no
// mitre.
void SdlPainter::Polyline(std::span<const Vec2> points, float thickness, Color color, bool closed,
                          bool dashed) {
    if (points.size() < 2) return;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        Line(points[i], points[i + 1], thickness, color, dashed);
    // With two points the closing line would retrace the first and blend a translucent colour
    // twice.
    if (closed && points.size() > 2) Line(points.back(), points.front(), thickness, color, dashed);
}

// Fonts are opened on first use for a face and pixel size. If the bold or mono file will not open,
// the regular face is used at that size. A failed regular face is remembered as null, so the file
// is not retried and the warning does not repeat on every draw.
TTF_Font* SdlPainter::Font(FontFace face, int sizePx) {
    if (!_fontsOk) return nullptr;
    const auto key = std::make_pair(static_cast<int>(face), sizePx);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    const std::string path = (std::filesystem::path(_fontDirectory) / FaceFile(face)).string();
    TTF_Font* font = TTF_OpenFont(path.c_str(), sizePx);
    if (!font && face != FontFace::Regular) return _fonts[key] = Font(FontFace::Regular, sizePx);
    if (!font) Log::Warning("Cannot open font " + path + ": " + TTF_GetError());
    _fonts[key] = font;
    return font;
}

// Colour is not part of the key: glyphs are rendered white and tinted in Blit, so one texture
// serves all colours. The returned pointer leads into the cache and is good until EndFrame drops
// the entry. Failures are not cached and are tried again on the next call.
const SdlPainter::CachedText* SdlPainter::TextTexture(std::string_view text, FontFace face, int sizePx,
                                                      int wrapWidth, int align) {
    if (text.empty()) return nullptr;
    TextKey key{static_cast<int>(face), sizePx, wrapWidth, align, std::string(text)};
    if (auto it = _texts.find(key); it != _texts.end()) {
        it->second.lastFrame = _frame;
        return &it->second;
    }
    TTF_Font* font = Font(face, sizePx);
    if (!font) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    // SDL_ttf needs a terminated string, which a string_view does not promise, so the copy held in
    // the key is used. It must be read before the key is moved into the map below.
    const std::string& s = std::get<4>(key);
    SDL_Surface* surface = nullptr;
    if (wrapWidth > 0) {
        // Alignment is a setting of the font, which texts of the same face and size share, so it
        // is set before each wrapped rendering.
        TTF_SetFontWrappedAlign(font, align);
        surface = TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white, static_cast<Uint32>(wrapWidth));
    } else {
        surface = TTF_RenderUTF8_Blended(font, s.c_str(), white);
    }
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    CachedText cached{texture, surface->w, surface->h, _frame};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return &(_texts[std::move(key)] = cached);
}

void SdlPainter::Blit(const CachedText& text, Vec2 at, Color color) {
    const SDL_Color c = ToSdl(color);
    // The tint stays on the shared texture after the copy, so it is set again for each draw.
    SDL_SetTextureColorMod(text.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(text.texture, c.a);
    // Whole-pixel position and the texture's own size, so the glyphs are not resampled.
    const SDL_Rect dst{static_cast<int>(std::round(at.x)), static_cast<int>(std::round(at.y)), text.width,
                       text.height};
    SDL_RenderCopy(_renderer, text.texture, nullptr, &dst);
}

Vec2 SdlPainter::MeasureText(std::string_view text, float sizePx, FontFace face) {
    // Rounded as in Text, so the measure fits what is drawn: 13.4 measures and draws at 13, and
    // anything below 1 at 1.
    TTF_Font* font = Font(face, std::max(1, static_cast<int>(std::lround(sizePx))));
    if (!font || text.empty()) return {};
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlPainter::Text(std::string_view text, Vec2 at, float sizePx, Color color, FontFace face) {
    if (const CachedText* t =
            TextTexture(text, face, std::max(1, static_cast<int>(std::lround(sizePx))), 0, 0))
        Blit(*t, at, color);
}

void SdlPainter::TextInRect(std::string_view text, PixelRect rect, float sizePx, Color color, TextHAlign h,
                            TextVAlign v, bool wrap, FontFace face) {
    const int size = std::max(1, static_cast<int>(std::lround(sizePx)));
    const int align = h == TextHAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                      : h == TextHAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_RIGHT;
    // Line breaks need the wrapped renderer, so a text with '\n' takes that path even when wrap is
    // off, and its long lines then wrap too.
    const bool multiline = wrap || text.find('\n') != std::string_view::npos;
    // At least 1 in a very narrow rect, because 0 tells TextTexture to render a single line.
    const int wrapWidth = multiline ? std::max(1, static_cast<int>(rect.size.x)) : 0;
    const CachedText* t = TextTexture(text, face, size, wrapWidth, align);
    if (!t) return;
    const float w = static_cast<float>(t->width);
    const float hgt = static_cast<float>(t->height);
    Vec2 at = rect.min;
    // Text wider than the rect gets a negative offset and sticks out on both sides: 120 in 100
    // starts 10 px to the left. Nothing is clipped here.
    if (h == TextHAlign::Center) at.x += (rect.size.x - w) * 0.5f;
    if (h == TextHAlign::Right) at.x += rect.size.x - w;
    if (v == TextVAlign::Middle) at.y += (rect.size.y - hgt) * 0.5f;
    if (v == TextVAlign::Bottom) at.y += rect.size.y - hgt;
    Blit(*t, at, color);
}

void SdlPainter::EndFrame() {
    // A zoom that keeps changing makes new sizes every frame: past the cap only this frame's stay.
    constexpr std::uint64_t kPictureFrames = 60;
    constexpr std::size_t kPictureCap = 1024;
    // At frame 100 pictures last used in frame 40 or later stay. In the first 60 frames the
    // unsigned subtraction would wrap around, so the limit is 0 and nothing is dropped for age.
    std::uint64_t keepFrom = _frame > kPictureFrames ? _frame - kPictureFrames : 0;
    if (_pictures.size() > kPictureCap) keepFrom = _frame;
    for (auto it = _pictures.begin(); it != _pictures.end();) {
        if (it->second.lastFrame < keepFrom) {
            SDL_DestroyTexture(it->second.texture);
            it = _pictures.erase(it);
        } else {
            ++it;
        }
    }
    // Text gets no grace period: one frame without use frees it, so changing strings do not pile
    // up.
    for (auto it = _texts.begin(); it != _texts.end();) {
        if (it->second.lastFrame < _frame) {
            SDL_DestroyTexture(it->second.texture);
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
    // Last, because the tests above compare against the number that this frame's draws stamped on
    // their entries.
    ++_frame;
}

}  // namespace kep
