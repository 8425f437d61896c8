/*
 * Coroutine fades for canvas groups and graphics. Both read their starting value once, add each
 * frame's share of the duration to t, map t through SmoothStep and finish by writing the exact
 * target. The target is looked up again after each wait, because it may go away while the routine
 * is suspended.
 */
#include "game/dialogue/Fades.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Graphic.hpp"

namespace kep::Fades {
namespace {

float FrameTime(const Component& on, bool unscaled) {
    const Time& time = on.GetRuntime().GetTime();
    return unscaled ? time.unscaledDeltaTime : time.deltaTime;
}

}  // namespace

float SmoothStep(float t) {
    // The clamp matters on the last frame, where t can pass 1: unclamped, 1.5 would give 0 and not
    // 1.
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Routine FadeCanvasGroup(Ref<CanvasGroup> target, float duration, float targetAlpha, bool unscaled) {
    if (!target) co_return;
    const float from = target->alpha;
    float t = 0.0f;
    while (t < 1.0f) {
        // A zero or negative duration leaves before the division, so the target is set without
        // waiting a frame.
        if (duration <= 0.0f) break;
        co_await NextFrame();
        CanvasGroup* group = target.Get();
        if (!group) co_return;
        t += FrameTime(*group, unscaled) / duration;
        group->alpha = from + (targetAlpha - from) * SmoothStep(t);
    }
    if (CanvasGroup* group = target.Get()) group->alpha = targetAlpha;
}

Routine FadeGraphic(Ref<Graphic> target, float duration, Color targetColor, bool unscaled) {
    if (!target) co_return;
    const float from = target->color.a;
    target->color = Color{targetColor.r, targetColor.g, targetColor.b, from};
    float t = 0.0f;
    while (t < 1.0f) {
        if (duration <= 0.0f) break;
        co_await NextFrame();
        Graphic* graphic = target.Get();
        if (!graphic) co_return;
        t += FrameTime(*graphic, unscaled) / duration;
        graphic->color.a = from + (targetColor.a - from) * SmoothStep(t);
    }
    if (Graphic* graphic = target.Get()) graphic->color = targetColor;
}

}  // namespace kep::Fades
