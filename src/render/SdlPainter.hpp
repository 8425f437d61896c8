#pragma once
// Pixel drawing on an SDL renderer — a window's or a software renderer over a surface, so headless
// frames come from exactly the code that draws the window. Coordinates are pixels from the top-left,
// y down. Shapes are SDL geometry (triangles) in the renderer's blend mode, so translucent fills mix.
// Text is DejaVu Sans through SDL2_ttf (KEP_FONT_DIR overrides the folder); without the font files
// text is skipped with one warning and everything else still draws.
//
// One painter per SDL renderer, which must outlive it. Text textures are cached by face, size and
// text, and dropped when a frame passes without using them (EndFrame).
#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/Vec.hpp"

typedef struct _TTF_Font TTF_Font;

namespace kep {

enum class FontFace { Regular, Bold, Mono };
enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct PixelRect {
    Vec2 min;
    Vec2 size;
    [[nodiscard]] Vec2 Max() const { return min + size; }
    [[nodiscard]] Vec2 Center() const { return min + size * 0.5f; }
};

class SdlPainter {
  public:
    explicit SdlPainter(SDL_Renderer* renderer);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    [[nodiscard]] SDL_Renderer* Native() const { return _renderer; }
    [[nodiscard]] Vec2 OutputSize() const;

    // Multiplies the alpha of everything drawn (a canvas group's fade). 1 by default.
    void SetOpacity(float opacity) { _opacity = opacity; }
    [[nodiscard]] float Opacity() const { return _opacity; }
    // Limits drawing to a rectangle; nullopt for the whole output.
    void SetClip(std::optional<PixelRect> clip);

    void Clear(Color color);
    void FillRect(PixelRect rect, Color color);
    void OutlineRect(PixelRect rect, Color color, float thickness, bool dashed = false);
    void FillQuad(const std::array<Vec2, 4>& corners, Color color);
    // A triangle fan from points[0].
    void FillPolygon(std::span<const Vec2> points, Color color);
    void FillCircle(Vec2 center, float radius, Color color);
    void Ring(Vec2 center, float radius, float thickness, Color color, bool dashed = false);
    void Line(Vec2 from, Vec2 to, float thickness, Color color, bool dashed = false);
    void Polyline(std::span<const Vec2> points, float thickness, Color color, bool closed,
                  bool dashed = false);

    // Triangles (three points each) whose colours run between their corners' colours.
    void FillShadedTriangles(std::span<const Vec2> points, std::span<const Color> colors);

    // An offscreen layer the size of the output, for darkness that lights cut into: BeginLayer
    // clears it to clear and sends drawing there, with every shape replacing what the layer holds
    // instead of blending (so a light drawn with a low alpha opens the dark); EndLayer lays it over
    // the output and goes back to blending. False when the renderer has no offscreen layers; then
    // nothing is redirected and EndLayer does nothing.
    bool BeginLayer();
    void EndLayer();

    // Pictures drawn once and copied after: DrawPicture copies the one kept under `key` at the size
    // of `rect` (whole pixels, snapped as FillRect snaps) and says whether there was one. If not,
    // BeginPicture sends drawing into a new picture of that size (its top-left at 0, 0), and
    // EndPicture keeps it and copies it to the rect; `opaque` pictures are copied without blending.
    // BeginPicture is false without offscreen textures: then draw straight into the rect instead.
    // A picture left unused for a second of frames is dropped (past 1024 pictures, any unused in
    // the frame just drawn).
    bool DrawPicture(std::uint64_t key, PixelRect rect);
    bool BeginPicture(std::uint64_t key, PixelRect rect, bool opaque);
    void EndPicture();
    // The rect as DrawPicture and FillRect snap it.
    [[nodiscard]] static SDL_Rect Snap(PixelRect rect);

    [[nodiscard]] bool HasFonts() const { return _fontsOk; }
    // Width and height of one line of text; zero without fonts.
    [[nodiscard]] Vec2 MeasureText(std::string_view text, float sizePx, FontFace face = FontFace::Regular);
    // Top-left at `at`.
    void Text(std::string_view text, Vec2 at, float sizePx, Color color, FontFace face = FontFace::Regular);
    // Aligned inside `rect`; with `wrap`, broken into lines as wide as the rect (and '\n' breaks).
    void TextInRect(std::string_view text, PixelRect rect, float sizePx, Color color, TextHAlign h,
                    TextVAlign v, bool wrap = true, FontFace face = FontFace::Regular);

    // Drops text textures the last frame did not use.
    void EndFrame();

  private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastFrame = 0;
    };
    using TextKey = std::tuple<int, int, int, int, std::string>;  // face, size, wrap width, align, text
    struct Picture {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastFrame = 0;
    };
    using PictureKey = std::tuple<std::uint64_t, int, int>;  // key, width, height

    [[nodiscard]] SDL_Color ToSdl(Color c) const;
    void Triangles(std::span<const SDL_Vertex> vertices);
    TTF_Font* Font(FontFace face, int sizePx);
    const CachedText* TextTexture(std::string_view text, FontFace face, int sizePx, int wrapWidth, int align);
    void Blit(const CachedText& text, Vec2 at, Color color);

    SDL_Renderer* _renderer;
    float _opacity = 1.0f;
    bool _fontsOk = false;
    std::string _fontDirectory;
    std::map<std::pair<int, int>, TTF_Font*> _fonts;
    std::map<TextKey, CachedText> _texts;
    std::uint64_t _frame = 1;
    std::vector<SDL_Vertex> _scratch;
    std::map<PictureKey, Picture> _pictures;
    // While a picture is drawn: where it goes, and the target and blending to go back to.
    Picture* _openPicture = nullptr;
    SDL_Rect _openRect{};
    SDL_Texture* _openPreviousTarget = nullptr;
    SDL_BlendMode _openPreviousBlend = SDL_BLENDMODE_BLEND;
    SDL_Texture* _layer = nullptr;
    int _layerWidth = 0;
    int _layerHeight = 0;
    bool _inLayer = false;
};

}  // namespace kep
