/*
 * Draws two kinds of marking into the game world: a symbol over each active enemy whose alert
 * level is not None, and a tinted, hatched, labelled area for level exits. Both run as decorators
 * handed to FrameRenderer. They look their objects up through the runtime on each call, keep
 * nothing between calls, and open their own draw item with a sorting layer and order before adding
 * shapes.
 */
#include "AlertMarkers.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/character/Character.hpp"
#include "game/ai/WanderingAI2D.hpp"
#include "game/core/KepLevelChangeZone.hpp"
#include "game/flow/EnemyAlert.hpp"
#include "physics/Collider2D.hpp"
#include "render/DrawList.hpp"
#include "render/FrameRenderer.hpp"
#include "render/SortingLayers.hpp"

namespace kep::app {
namespace {

constexpr float kMarkerHeight = 0.95f;  // world units above the enemy's centre

// Seen gets the triangle and every other level except None falls to the ring, so a level added
// later would show as "?" until it gets a branch here.
void DrawMarker(DrawList& out, Vec2 at, AlertLevel level, bool colourBlind) {
    if (level == AlertLevel::None) return;
    const Color colour = AlertColour(level, colourBlind);
    const Color ink{0.05f, 0.05f, 0.07f, 1.0f};
    const Vec2 c{at.x, at.y + kMarkerHeight};
    if (level == AlertLevel::Seen) {
        // Offsets are from the raised centre c. For an enemy at y = 2, c.y is 2.95, the tip lies
        // at 3.31 and the base at 2.73.
        const std::array<Vec2, 3> tri = {Vec2{c.x, c.y + 0.36f}, Vec2{c.x - 0.32f, c.y - 0.22f},
                                         Vec2{c.x + 0.32f, c.y - 0.22f}};
        out.Polygon(tri, colour);
        out.PolygonOutline(tri, ink, 2.0f);
        out.WorldText({c.x, c.y - 0.02f}, "!", ink, 18.0f);
    } else {
        out.Circle(c, 0.27f, colour);
        out.Ring(c, 0.27f, ink, 2.0f);
        out.WorldText(c, "?", ink, 18.0f);
    }
}

void DrawAlerts(Runtime& runtime, DrawList& out) {
    const bool colourBlind = ColourBlindPalette(runtime.GetPrefs());
    out.BeginItem(SortingLayers::SortIndex("Overlay"), 1);
    for (const AIBrain* brain : runtime.FindObjectsOfType<AIBrain>()) {
        if (!brain->IsActiveAndEnabled()) continue;
        const Character* owner = brain->Owner();
        // A brain with no owner is still marked, at the place of its own object.
        const Vec2 at = owner ? owner->GetTransform().Position().xy() : brain->GetTransform().Position().xy();
        DrawMarker(out, at, AlertLevelOf(*brain), colourBlind);
    }
    for (const WanderingAI2D* drone : runtime.FindObjectsOfType<WanderingAI2D>()) {
        if (!drone->IsActiveAndEnabled()) continue;
        DrawMarker(out, drone->GetTransform().Position().xy(), AlertLevelOf(*drone), colourBlind);
    }
}

void DrawExits(Runtime& runtime, DrawList& out) {
    out.BeginItem(SortingLayers::SortIndex("Ground"), 100);
    const Color fill{0.2f, 0.75f, 0.45f, 0.28f};
    const Color edge{0.3f, 0.95f, 0.55f, 0.95f};
    for (const KepLevelChangeZone* exit : runtime.FindObjectsOfType<KepLevelChangeZone>()) {
        if (!exit->IsActiveAndEnabled()) continue;
        const Collider2D* area = exit->GetObject().GetComponent<Collider2D>();
        // The collider gives the size of the marking, so an exit without one has nothing to draw.
        if (!area) continue;
        const Bounds2D b = area->Bounds();
        const Vec2 size = b.Size();
        out.Rect(b.center, size, 0.0f, fill);
        out.RectOutline(b.center, size, 0.0f, edge, 2.0f);
        // Hatching across the strip's long side, so it reads as a marking and not as a wall.
        const bool wide = size.x >= size.y;
        const float length = wide ? size.x : size.y;
        // Strokes start 0.25 in and repeat every 0.5: a strip 2 long gets four, at 0.25, 0.75,
        // 1.25 and 1.75. The far end of a stroke is pulled back by 0.2 to slant it, and the 0.25
        // start keeps even the first one inside the strip.
        for (float t = 0.25f; t < length; t += 0.5f) {
            const Vec2 from = wide ? Vec2{b.Min().x + t, b.Min().y} : Vec2{b.Min().x, b.Min().y + t};
            const Vec2 to = wide ? Vec2{b.Min().x + t - 0.2f, b.Max().y} : Vec2{b.Max().x, b.Min().y + t - 0.2f};
            out.Line(from, to, edge, 1.5f);
        }
        out.WorldText(b.center, "EXIT", Color{0.9f, 1.0f, 0.92f, 1.0f}, 13.0f, {0.0f, 0.0f}, Color{0.05f, 0.25f, 0.12f, 0.85f});
        if (!exit->LevelName.empty())
            out.WorldText({b.center.x, b.Min().y}, "to " + exit->LevelName, edge, 12.0f, {0.0f, 12.0f});
    }
}

}  // namespace

void InstallAlertMarkers(FrameRenderer& renderer) {
    renderer.AddDecorator(DrawExits);
    renderer.AddDecorator(DrawAlerts);
}

}  // namespace kep::app
