/*
 * Draws button-activated zones in two ways: a frame decorator puts up the prompt caps, and a
 * debug-draw provider named "zones" adds outlines and labels. Both look the zones up again on each
 * call, skip those not active and enabled, and take their placement from one bounds helper. No
 * state is kept between calls.
 */
#include "ZoneOverlay.hpp"

#include <algorithm>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"
#include "physics/Collider2D.hpp"
#include "render/DebugDraw.hpp"
#include "render/FrameRenderer.hpp"
#include "render/SortingLayers.hpp"

namespace kep::app {
namespace {

// The zone's area: the union of its colliders' boxes, or a unit box at the object.
Bounds2D ZoneBounds(const ButtonActivatedZone& zone) {
    // The first box seeds both corners, so the starting values of lo and hi never stretch the
    // union.
    bool any = false;
    Vec2 lo;
    Vec2 hi;
    for (const Collider2D* c : zone.GetObject().GetComponents<Collider2D>()) {
        const Bounds2D b = c->Bounds();
        lo = any ? Vec2{std::min(lo.x, b.Min().x), std::min(lo.y, b.Min().y)} : b.Min();
        hi = any ? Vec2{std::max(hi.x, b.Max().x), std::max(hi.y, b.Max().y)} : b.Max();
        any = true;
    }
    if (!any) return {zone.GetTransform().Position().xy(), {0.5f, 0.5f}};
    // Bounds2D takes a centre and half sizes: boxes spanning x 0..2 and 3..5 give lo 0 and hi 5,
    // so centre 2.5 and half width 2.5, the gap included.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void DrawPrompts(Runtime& runtime, DrawList& out) {
    out.BeginItem(SortingLayers::SortIndex("Overlay"), 0);
    for (ButtonActivatedZone* zone : runtime.FindObjectsOfType<ButtonActivatedZone>()) {
        if (!zone->IsActiveAndEnabled() || !zone->UseVisualPrompt) continue;
        const ButtonPrompt& prompt = zone->Prompt();
        // A refusal still showing keeps the cap up even when the prompt itself is no longer
        // visible.
        if (!prompt.visible && !zone->PromptErrorShowing()) continue;
        const Bounds2D b = ZoneBounds(*zone);
        const Vec2 top{b.center.x, b.Max().y};
        // The zone's own ButtonPromptText stands in when the current prompt carries no text.
        const std::string text = prompt.text.empty() ? zone->ButtonPromptText : prompt.text;
        if (zone->PromptErrorShowing()) {
            out.WorldText(top, text + "  (denied)", Color::White(), 15.0f, {0.0f, -14.0f},
                          {0.55f, 0.05f, 0.05f, 0.9f});
        } else {
            out.WorldText(top, text, {0.08f, 0.08f, 0.1f, 1.0f}, 15.0f, {0.0f, -14.0f},
                          {0.96f, 0.94f, 0.82f, 0.95f});
        }
    }
}

void DrawZones(DebugDraw& draw, Runtime& runtime) {
    for (ButtonActivatedZone* zone : runtime.FindObjectsOfType<ButtonActivatedZone>()) {
        if (!zone->IsActiveAndEnabled()) continue;
        const Bounds2D b = ZoneBounds(*zone);
        const bool usable = zone->Activable && zone->CheckNumberOfUses();
        const Color color = usable ? Color{1.0f, 0.65f, 0.2f, 0.95f} : Color{0.6f, 0.6f, 0.6f, 0.9f};
        // A little outside the area, so a trigger's own outline (colliders overlay) still shows.
        draw.Box("zones", b.center, b.Size() + Vec2{0.12f, 0.12f}, 0.0f, color, 0.0f, !usable);
        std::string label = DebugDraw::LabelName(zone->Name()) + " [" + zone->ButtonPromptText + "]";
        if (!zone->UnlimitedActivations)
            label += " " + std::to_string(zone->NumberOfActivationsLeft) + " left";
        // "off" is tested first, so a zone both switched off and failing its use check reads
        // "off"; "wait" means only the use check failed.
        if (!zone->Activable)
            label += " off";
        else if (!usable)
            label += " wait";
        draw.Label("zones", {b.center.x, b.Min().y}, label, color, 0.0f, {0.0f, 28.0f});
    }
}

}  // namespace

void InstallZoneDrawing(Runtime& runtime, FrameRenderer& renderer) {
    renderer.AddDecorator(DrawPrompts);
    DebugDraw::Of(runtime).AddProvider("zones", DrawZones);
}

}  // namespace kep::app
