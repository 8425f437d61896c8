/*
 * Paints a whole frame in a fixed order, each layer over the one before. Render settles the view
 * first, then sends three draw lists (scene, decorations, debug overlays) through the same view
 * and viewport clip, with the lighting between the first two. The clip is lifted for the user
 * interface and the legend, which use the full output. The lists are members, cleared and refilled
 * on each call, so they can still be read after the frame ends.
 */
#include "render/FrameRenderer.hpp"

#include <string>

#include "engine/Runtime.hpp"
#include "render/DebugDraw.hpp"
#include "render/Lighting.hpp"
#include "render/UiPainter.hpp"
#include "render/WorldPainter.hpp"
#include "ui/SafeArea.hpp"

namespace kep {

ViewTransform DefaultView(Vec2 screenSize) {
    return {{0.0f, 0.0f}, 5.0f, screenSize};
}

void FrameRenderer::Render(Runtime& runtime) {
    for (const Preparer& p : _preparers) p(runtime);
    const Vec2 screen = _painter.OutputSize();
    const Camera* camera = Camera::Main(runtime);
    _view = camera ? camera->View(screen) : DefaultView(screen);
    // DefaultView sets only centre, height and screen size, so without a camera the viewport has
    // to be filled in here.
    if (!camera) {
        const UiRect viewport = SafeArea::WorldViewportOf(runtime, screen);
        _view.viewportMin = viewport.Min();
        _view.viewportSize = viewport.Size();
    }
    // Clip and opacity are painter state that outlasts a call, so both are reset before the
    // full-screen clear.
    _painter.SetClip(std::nullopt);
    _painter.SetOpacity(1.0f);
    // The HUD's bands, then the world inside its viewport and nothing of it outside.
    const PixelRect viewport{_view.ViewportMin(), _view.ViewportSize()};
    const Color background = camera ? camera->backgroundColor : kDefaultBackground;
    _painter.Clear(kBandBackground);
    _painter.FillRect(viewport, background);
    _painter.SetClip(viewport);

    BuildDrawList(runtime, _world);
    PaintDrawList(_painter, _world, _view);
    // Before the decorations, so prompts stay readable in the dark.
    PaintLighting(_painter, runtime, _view);
    _painter.SetClip(viewport);  // the lighting sets clips of its own

    _decorations.Clear();
    for (const Decorator& d : _decorators) d(runtime, _decorations);
    _decorations.Sort();
    PaintDrawList(_painter, _decorations, _view);

    _overlays.Clear();
    DebugDraw& debug = DebugDraw::Of(runtime);
    debug.Collect(runtime, _overlays);
    // Painted without a Sort, so the shapes keep the order in which Collect appended them.
    PaintDrawList(_painter, _overlays, _view);

    _painter.SetClip(std::nullopt);
    PaintUi(_painter, runtime);
    if (showOverlayLegend && debug.AnyOn()) PaintLegend(runtime);
    _painter.EndFrame();
}

// Which key does what, and which are on: "[x]" and bold for on, so the state reads without colour.
void FrameRenderer::PaintLegend(Runtime& runtime) {
    const DebugDraw& debug = DebugDraw::Of(runtime);
    const auto& names = DebugDraw::OverlayNames();
    const float line = 17.0f;
    const Vec2 screen = _painter.OutputSize();
    // The box ends 8 pixels from the right edge and grows with the list: seven names give 17 * 7 +
    // 10 = 129 pixels.
    const PixelRect box{{screen.x - 168.0f, 8.0f}, {160.0f, line * static_cast<float>(names.size()) + 10.0f}};
    _painter.FillRect(box, {0.0f, 0.0f, 0.0f, 0.6f});
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool on = debug.IsOn(names[i]);
        // The key number is the name's index plus one, so the order of OverlayNames has to match
        // the key bindings.
        const std::string text =
            std::string(on ? "[x] " : "[ ] ") + "F" + std::to_string(i + 1) + " " + names[i];
        _painter.Text(text, {box.min.x + 8.0f, box.min.y + 5.0f + line * static_cast<float>(i)}, 13.0f,
                      on ? Color{1.0f, 1.0f, 0.85f, 1.0f} : Color{0.65f, 0.65f, 0.7f, 1.0f},
                      on ? FontFace::Bold : FontFace::Regular);
    }
}

}  // namespace kep
