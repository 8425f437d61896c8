/*
 * Walks a canvas's objects parent first, working out the rectangle and group state of each from
 * those of its parent, and hands them to a visitor. The draw list is built on this walk, one
 * canvas after another, by picking the enabled graphics off each node and folding in tint and
 * group alpha. No results are kept here between walks, so each call lays the tree out again.
 */
#include "ui/UiTree.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "ui/Canvas.hpp"
#include "ui/Graphic.hpp"
#include "ui/Image.hpp"
#include "ui/InputField.hpp"
#include "ui/RectTransform.hpp"
#include "ui/SafeArea.hpp"
#include "ui/Selectable.hpp"
#include "ui/Text.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep {
namespace {

void VisitNode(SceneObject& object, const UiRect& parentRect, const CanvasGroupState& parentGroup, int depth,
               float scale, const std::function<void(const UiNode&)>& visit) {
    // Returning here also skips the children, so an inactive object hides its whole subtree.
    if (!object.ActiveInHierarchy()) return;
    // A nested canvas draws as a tree of its own.
    if (object.GetComponent<Canvas>()) return;
    const auto* rect = object.GetComponent<RectTransform>();
    const UiRect layoutRect = LayoutParentRect(object, parentRect);
    // An object without a RectTransform takes the layout rectangle whole and passes it on to its
    // children.
    const UiRect canvasRect = rect ? rect->RectIn(layoutRect) : layoutRect;
    const CanvasGroupState group = CanvasGroupState::Apply(parentGroup, object);
    // Only the visitor gets the scaled rectangle: at scale 2, x 10 and width 50 become 20 and 100.
    // Children are laid out from the unscaled one, otherwise the scale would be applied again at
    // each level.
    visit(UiNode{object, canvasRect, canvasRect.Scaled(scale), group, depth});
    // Copied: a visitor may not change the hierarchy, but a copy keeps a slip from crashing.
    const std::vector<SceneObject*> children = object.Children();
    for (SceneObject* child : children) VisitNode(*child, canvasRect, group, depth + 1, scale, visit);
}

}  // namespace

void VisitCanvasTree(Canvas& canvas, const std::function<void(const UiNode&)>& visit) {
    if (!canvas.IsActiveAndEnabled()) return;
    SceneObject& root = canvas.GetObject();
    const SceneObject* above = root.Parent();
    // The walk starts at the canvas, but groups above it still count, so a nested canvas fades
    // with the groups around it.
    const CanvasGroupState outer = above ? CanvasGroupState::Of(*above) : CanvasGroupState{};
    const UiRect canvasRect = canvas.CanvasRect();
    const float scale = canvas.ScaleFactor();
    const CanvasGroupState group = CanvasGroupState::Apply(outer, root);
    // The root is visited here and not through VisitNode, which would stop at once on finding its
    // Canvas.
    visit(UiNode{root, canvasRect, canvasRect.Scaled(scale), group, 0});
    const std::vector<SceneObject*> children = root.Children();
    for (SceneObject* child : children) VisitNode(*child, canvasRect, group, 1, scale, visit);
}

// The items hold plain pointers to components, so the list must not outlive the objects it was
// built from.
std::vector<UiDrawItem> BuildUiDrawList(Runtime& runtime) {
    std::vector<UiDrawItem> items;
    const auto* events = runtime.GetService<UIEventSystem>();
    if (!events) return items;
    for (Canvas* canvas : events->Canvases()) {
        const float scale = canvas->ScaleFactor();
        VisitCanvasTree(*canvas, [&](const UiNode& node) {
            for (const auto& component : node.object.Components()) {
                const auto* graphic = dynamic_cast<const Graphic*>(component.get());
                if (!graphic || !graphic->IsActiveAndEnabled()) continue;
                Color color = graphic->color;
                if (const Selectable* tint = graphic->TintSource()) color = color * tint->StateColor();
                // Alphas multiply: a colour at 0.5 in a group at 0.5 is drawn at 0.25.
                color.a *= node.group.alpha;
                // Written as a negated comparison so that a NaN alpha is dropped as well.
                if (!(color.a > 0.0f)) continue;
                UiDrawItem item;
                item.graphic = graphic;
                item.image = dynamic_cast<const Image*>(graphic);
                item.text = dynamic_cast<const Text*>(graphic);
                item.canvas = canvas;
                item.rect = node.screenRect;
                item.color = color;
                item.scale = scale;
                if (item.text) {
                    // Matching against textComponent keeps the caret off other texts under the
                    // same field, such as a placeholder.
                    const auto* field = node.object.GetComponentInParent<InputField>();
                    item.caret = field && field->IsFocused() && field->textComponent.Get() == item.text;
                }
                items.push_back(item);
            }
        });
    }
    return items;
}

}  // namespace kep
