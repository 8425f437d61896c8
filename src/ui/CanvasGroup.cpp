#include "ui/CanvasGroup.hpp"

#include "engine/SceneObject.hpp"

namespace kep {
namespace {

float SafeAlpha(float alpha) {
    // NaN reads as transparent rather than spreading through every colour below.
    return alpha > 0.0f ? (alpha < 1.0f ? alpha : 1.0f) : 0.0f;
}

bool Counts(const CanvasGroup& group) {
    return group.Enabled() && group.GetObject().ActiveInHierarchy();
}

}  // namespace

void CanvasGroup::Show() {
    alpha = 1.0f;
    interactable = true;
    blocksRaycasts = true;
}

void CanvasGroup::Hide() {
    alpha = 0.0f;
    interactable = false;
    blocksRaycasts = false;
}

CanvasGroupState CanvasGroupState::Apply(CanvasGroupState parent, const SceneObject& object) {
    CanvasGroupState state = parent;
    for (const auto& component : object.Components()) {
        const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
        if (!group || !Counts(*group)) continue;
        if (group->ignoreParentGroups) state = CanvasGroupState{};
        state.alpha *= SafeAlpha(group->alpha);
        state.interactable = state.interactable && group->interactable;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    }
    return state;
}

CanvasGroupState CanvasGroupState::Of(const SceneObject& object) {
    // Products and conjunctions do not care about order, so walk up and stop at the first group
    // that ignores its parents.
    CanvasGroupState state;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        bool stop = false;
        CanvasGroupState own;
        for (const auto& component : o->Components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (!group || !Counts(*group)) continue;
            if (group->ignoreParentGroups) {
                // Groups before it on the same object are reset by it too.
                own = CanvasGroupState{};
                stop = true;
            }
            own.alpha *= SafeAlpha(group->alpha);
            own.interactable = own.interactable && group->interactable;
            own.blocksRaycasts = own.blocksRaycasts && group->blocksRaycasts;
        }
        state.alpha *= own.alpha;
        state.interactable = state.interactable && own.interactable;
        state.blocksRaycasts = state.blocksRaycasts && own.blocksRaycasts;
        if (stop) break;
    }
    return state;
}

}  // namespace kep
