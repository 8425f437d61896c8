/*
 * Finds the graphics under a screen point by walking a canvas tree in draw order and then
 * reversing the hits, so the topmost comes first. The component form runs that walk for the canvas
 * on its own object, while the runtime-wide form runs it for each canvas the event system lists,
 * from front to back. Rectangles come from VisitCanvasTree, which the draw list also uses, so hits
 * line up with what is drawn.
 */
#include "ui/UIRaycaster.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "ui/Canvas.hpp"
#include "ui/Graphic.hpp"
#include "ui/UIEventSystem.hpp"
#include "ui/UiTree.hpp"

namespace kep {

void UIRaycaster::RaycastCanvas(Canvas& canvas, Vec2 screenPoint, std::vector<RaycastResult>& out) {
    // Marks where this canvas's hits begin, so the reversal below leaves alone the hits of
    // canvases already in `out`.
    const std::size_t first = out.size();
    int drawIndex = 0;
    VisitCanvasTree(canvas, [&](const UiNode& node) {
        for (const auto& component : node.object.Components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (!graphic || !graphic->IsActiveAndEnabled()) continue;
            // Counted before the hit filters, so the index is the graphic's place among the
            // enabled graphics of the canvas: if the second of three is missed, the hits carry 0
            // and 2.
            const int index = drawIndex++;
            if (!graphic->raycastTarget || !node.group.blocksRaycasts) continue;
            if (!node.screenRect.Contains(screenPoint)) continue;
            RaycastResult hit;
            hit.graphic = graphic;
            hit.object = &node.object;
            hit.canvas = &canvas;
            hit.sortingOrder = canvas.sortingOrder;
            hit.drawIndex = index;
            hit.screenPosition = screenPoint;
            out.push_back(hit);
        }
    });
    // Collected in draw order; the last drawn is on top.
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

std::vector<RaycastResult> UIRaycaster::Raycast(Vec2 screenPoint) const {
    std::vector<RaycastResult> results;
    if (auto* canvas = GetObject().GetComponent<Canvas>()) RaycastCanvas(*canvas, screenPoint, results);
    return results;
}

void UIRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    results = Raycast(data.position);
}

std::vector<RaycastResult> UIRaycaster::RaycastAll(Runtime& runtime, Vec2 screenPoint) {
    std::vector<RaycastResult> results;
    const auto* events = runtime.GetService<UIEventSystem>();
    if (!events) return results;
    std::vector<Canvas*> canvases = events->Canvases();
    // Front to back.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) RaycastCanvas(**it, screenPoint, results);
    return results;
}

}  // namespace kep
