#pragma once
// Opacity and input rules for a whole subtree: a panel that fades, or that lets clicks through.
// Groups on the object and its ancestors combine: alphas multiply, `interactable` and
// `blocksRaycasts` hold only when every group says so; a group with ignoreParentGroups starts afresh.
// Disabled groups (or groups on inactive objects) count for nothing.
//   blocksRaycasts false: the subtree's graphics are invisible to pointer hits, so input reaches
//                         whatever lies below.
//   interactable false:   the subtree still catches the pointer (nothing below gets it) but no handler
//                         in it receives events, and its selectables show as disabled.
#include "engine/Component.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class CanvasGroup : public Behaviour {
  public:
    float alpha = 1.0f;  // read clamped to 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void SetAlpha(float value) { alpha = value; }
    void SetInteractable(bool value) { interactable = value; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }
    // Shown: opaque, catching input, interactable. Hidden: transparent, letting input through,
    // not interactable.
    void Show();
    void Hide();

    static void Reflect(TypeBuilder<CanvasGroup>& t);
};

// What the groups at and above an object add up to.
struct CanvasGroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Folds in the groups on one object (the state of its parent in, its own out).
    [[nodiscard]] static CanvasGroupState Apply(CanvasGroupState parent, const SceneObject& object);
    // Walks from the root down to `object`.
    [[nodiscard]] static CanvasGroupState Of(const SceneObject& object);
};

}  // namespace kep
