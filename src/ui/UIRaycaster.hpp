#pragma once
// Pointer hit tests against UI trees. An element is hit when it is a Graphic with raycastTarget set,
// enabled on an active object, in an enabled canvas, outside every canvas group that has
// blocksRaycasts off, and its rectangle contains the point. Results are topmost first: canvases by
// sortingOrder (highest first, then the later enabled), and within a canvas reverse draw order, which
// is hierarchy order (children above their parent, later siblings above earlier ones).
//
// As a component on a canvas object it answers for that canvas; RaycastAll answers for every canvas
// of the runtime, which is what the event system routes by.
#include <vector>

#include "engine/Component.hpp"
#include "engine/Vec.hpp"
#include "ui/PointerEventData.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Runtime;
class Canvas;

class UIRaycaster : public Behaviour {
  public:
    // This canvas's elements under a screen point (pixels), topmost first.
    [[nodiscard]] std::vector<RaycastResult> Raycast(Vec2 screenPoint) const;
    // Fills `results` (cleared first) for the pointer's position.
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) const;

    [[nodiscard]] static std::vector<RaycastResult> RaycastAll(Runtime& runtime, Vec2 screenPoint);
    // One canvas, appended to `out`, topmost first.
    static void RaycastCanvas(Canvas& canvas, Vec2 screenPoint, std::vector<RaycastResult>& out);

    static void Reflect(TypeBuilder<UIRaycaster>& t);
};

}  // namespace kep
