#pragma once
// Darkness and the lights that cut into it. A DarkArea darkens its rectangle of the world (or, with
// a zero size, everything the camera shows) after the world is drawn; every enabled ConeLight on an
// active object opens a cone in it from its object's position along the object's +x axis, stopped
// by the first solid collider on `occluders`, brightest near the light and fading towards `range`,
// with a small glow around the light itself. Without any DarkArea nothing is drawn.
#include <vector>

#include "engine/Component.hpp"
#include "engine/Layers.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Runtime;
class SdlPainter;
struct ViewTransform;

class DarkArea : public Behaviour {
  public:
    // World units, centred on the object; zero on either axis for the whole view.
    Vec2 size{0.0f, 0.0f};
    // How opaque the dark is, 0 to 1.
    float darkness = 0.9f;
    Color color{0.01f, 0.01f, 0.03f, 1.0f};

    static void Reflect(TypeBuilder<DarkArea>& t);
};

class ConeLight : public Behaviour {
  public:
    float range = 7.0f;
    // The whole opening, degrees.
    float angle = 55.0f;
    // A torch's warm yellow, so the cone reads as light rather than as a hole in the dark.
    Color color{1.0f, 0.8f, 0.45f, 1.0f};
    // Alpha of the light's tint over the lit world, at the light.
    float intensity = 0.3f;
    float glowRadius = 1.1f;
    LayerMask occluders = LayerMask::Everything();

    static void Reflect(TypeBuilder<ConeLight>& t);
};

// One cone's outline in world units: the light's position, then the edge from one side to the
// other (rays stopped by occluders). Empty for a degenerate light.
[[nodiscard]] std::vector<Vec2> ConeOutline(Runtime& runtime, const ConeLight& light);

// Draws the darkness and the lights of the active scene over what is on the output now.
void PaintLighting(SdlPainter& painter, Runtime& runtime, const ViewTransform& view);

}  // namespace kep
