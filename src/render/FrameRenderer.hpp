#pragma once
// One frame of the game on an SdlPainter: the preparers (looks brought up to date), the HUD's bands
// and, in the world's viewport (the camera's view, everything of the world cut to it), the main
// camera's background, the scene's renderers (the draw list), the darkness and its lights, what decorators
// add over the world (zone prompts), the debug overlays that are on, then every canvas of the user
// interface, and a legend of the overlays in a corner while any is on. Window and headless runs both
// draw through this.
#include <functional>
#include <vector>

#include "render/Camera.hpp"
#include "render/DrawList.hpp"
#include "render/SdlPainter.hpp"

namespace kep {

class Runtime;

class FrameRenderer {
  public:
    // Adds world-space shapes over the scene each frame; the list is not cleared between decorators.
    using Decorator = std::function<void(Runtime&, DrawList&)>;

    explicit FrameRenderer(SdlPainter& painter) : _painter(painter) {}

    void AddDecorator(Decorator decorator) { _decorators.push_back(std::move(decorator)); }
    // Runs before anything of the frame is drawn: brings looks up to date with game state that does
    // not drive a renderer itself.
    using Preparer = std::function<void(Runtime&)>;
    void AddPreparer(Preparer preparer) { _preparers.push_back(std::move(preparer)); }
    // Shows which function key switches which overlay (on by default).
    bool showOverlayLegend = true;

    void Render(Runtime& runtime);

    // The view and the lists of the last frame drawn, for tests and tools.
    [[nodiscard]] const ViewTransform& LastView() const { return _view; }
    [[nodiscard]] const DrawList& World() const { return _world; }
    [[nodiscard]] const DrawList& Overlays() const { return _overlays; }

  private:
    void PaintLegend(Runtime& runtime);

    SdlPainter& _painter;
    std::vector<Decorator> _decorators;
    std::vector<Preparer> _preparers;
    ViewTransform _view;
    DrawList _world;
    DrawList _decorations;
    DrawList _overlays;
};

// What the screen shows when no camera is enabled: the origin, 5 units up and down.
[[nodiscard]] ViewTransform DefaultView(Vec2 screenSize);
inline constexpr Color kDefaultBackground{0.10f, 0.11f, 0.14f, 1.0f};
// Behind the HUD's bands, a shade darker than the world so the two read apart.
inline constexpr Color kBandBackground{0.05f, 0.055f, 0.07f, 1.0f};

}  // namespace kep
