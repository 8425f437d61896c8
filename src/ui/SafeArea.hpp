#pragma once
// The screen's HUD bands and the world's viewport between them. A SafeArea on a canvas object says
// how deep each band is (canvas units, so the bands scale with the canvas); the world is drawn in
// what is left (WorldViewport), and the camera frames the player there. Elements that carry a
// SafeAreaAnchor lay out inside their band instead of their parent's rectangle: their anchors,
// pivot and offsets then work as usual, relative to the band. Full-screen panels carry no anchor
// and keep covering the whole screen.
//
// Bands run the full width (top, bottom) or the full height between them (left, right). On any
// screen the canvas is at least its reference size along both axes (Canvas::ScaleFactor), so a
// layout that fits the reference fits everywhere.
#include "engine/Component.hpp"
#include "engine/Vec.hpp"
#include "ui/UiRect.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Runtime;
class SceneObject;

enum class SafeAreaBand { Top, Bottom, Left, Right };

class SafeArea final : public Behaviour {
  public:
    // Depth of each band, canvas units; zero for no band.
    float top = 64.0f;
    float bottom = 88.0f;
    float left = 0.0f;
    float right = 0.0f;

    // The band in canvas units, as children lay out in it.
    [[nodiscard]] UiRect BandRect(SafeAreaBand band) const;
    // The rest of the screen, in pixels: where the world is drawn.
    [[nodiscard]] UiRect WorldViewport() const;

    // The safe area of the first enabled canvas (back to front) that has one; null when none does.
    [[nodiscard]] static const SafeArea* Active(const Runtime& runtime);
    // The world's viewport in pixels on a screen of that size: the whole screen without a safe area.
    [[nodiscard]] static UiRect WorldViewportOf(const Runtime& runtime, Vec2 screenPixels);

    static void Reflect(TypeBuilder<SafeArea>& t);
};

class SafeAreaAnchor final : public Component {
  public:
    SafeAreaBand band = SafeAreaBand::Top;

    static void Reflect(TypeBuilder<SafeAreaAnchor>& t);
};

// The rectangle `object` lays out in, given its parent's: its band when it has a SafeAreaAnchor
// under a canvas with a SafeArea, else the parent's (canvas units).
[[nodiscard]] UiRect LayoutParentRect(const SceneObject& object, const UiRect& parentRect);

}  // namespace kep
