/*
 * Steps eased changes and delayed calls at the end of each frame, through a service that owns the
 * running entries of its runtime. The static helpers pick a runtime, wrap the wanted change in a
 * callback that takes progress, and hand it to Start; the frame step turns elapsed time into eased
 * progress and feeds that callback. Ended entries are first marked done and erased later, so
 * callbacks may start or kill tweens while the list is being walked.
 */
#include "ui/Tween.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Log.hpp"
#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/RectTransform.hpp"

namespace kep {

float EaseValue(Ease ease, float t) {
    t = Clamp01(t);
    constexpr float pi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // The second half mirrors the first: t = 0.25 gives 0.125, and t = 0.75 gives 1 -
            // 0.5^2 / 2 = 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::InSine:
            return 1.0f - std::cos(t * pi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * pi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1.0f) / 2.0f;
        // The exponential curves do not reach 0 and 1 by themselves (2^-10 short); the ends are pinned.
        case Ease::InExpo:
            return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            // Both halves meet in the middle: at t = 0.5 the second gives (2 - 2^0) / 2 = 0.5,
            // which the first approaches as 2^0 / 2.
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    }
    // Reached for a value that is none of the enumerators; it then behaves as Linear.
    return t;
}

// ---- service -------------------------------------------------------------------------------

TweenService& TweenService::Of(Runtime& runtime) {
    if (auto* service = runtime.GetService<TweenService>()) return *service;
    return runtime.AddService(std::make_unique<TweenService>(runtime));
}

double TweenService::Now(bool unscaled) const {
    const Time& time = _runtime.GetTime();
    return unscaled ? time.unscaledTime : time.time;
}

TweenHandle TweenService::Start(TweenSettings settings) {
    auto tween = std::make_unique<Running>();
    tween->id = _nextId++;
    if (!(settings.duration > 0.0f)) settings.duration = 0.0f;  // negative and NaN too
    // Remembers that there was a target at all. Once a target is destroyed its reference reads as
    // empty, just like that of a tween made without one, and only this flag tells the two apart.
    tween->hasTarget = settings.target != nullptr;
    tween->target = const_cast<ObjectBase*>(settings.target);
    tween->start = Now(settings.unscaled);
    // The frame step skips the tween until the frame count has passed this one, so a tween never
    // steps in the frame that made it.
    tween->startFrame = _runtime.GetTime().frameCount;
    // Moved last, because the lines above still read the settings.
    tween->settings = std::move(settings);
    // Built before the push, which leaves the local pointer empty.
    const TweenHandle handle{tween->id};
    _tweens.push_back(std::move(tween));
    return handle;
}

void TweenService::Finish(Running& tween, bool complete) {
    // Set before any callback runs, so a callback that kills its own tween finds nothing to end
    // and onComplete cannot run twice.
    tween.done = true;
    if (!complete) return;
    if (tween.hasTarget && !tween.target) return;
    // Moved out first: the callbacks may start or kill tweens, which touches the list.
    auto apply = std::move(tween.settings.apply);
    auto onComplete = std::move(tween.settings.onComplete);
    if (apply) apply(1.0f);
    if (onComplete) onComplete();
}

void TweenService::OnFrameEnd(Runtime&) {
    // A hair of slack so that fixed-dt float steps summed in double reach the mark they aim at, as
    // routine waits do.
    constexpr double kSlack = 1e-6;
    const std::int64_t frame = _runtime.GetTime().frameCount;
    // While this is set, Kill marks entries but does not erase them. Erasing here would shift the
    // indices of the loop and could destroy the very callback that is running.
    _stepping = true;
    // Taken once, so tweens appended by callbacks during this pass wait for the next frame.
    const std::size_t count = _tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Points at the heap entry, not at the vector's slot, so it stays valid when a callback's
        // new tween makes the vector grow.
        Running* tween = _tweens[i].get();
        if (tween->done || tween->startFrame >= frame) continue;
        if (tween->hasTarget && !tween->target) {
            tween->done = true;  // the target is gone: stop without a word
            continue;
        }
        const double elapsed = Now(tween->settings.unscaled) - tween->start;
        const double duration = tween->settings.duration;
        // A duration of 0 passes this test at once, so the division below never sees a zero. With
        // a duration of 0.5, an elapsed time of 0.4999995 also counts as finished rather than
        // costing one more frame.
        if (elapsed + kSlack >= duration) {
            Finish(*tween, true);
        } else if (tween->settings.apply) {
            const float t = static_cast<float>(elapsed / duration);
            tween->settings.apply(EaseValue(tween->settings.ease, t));
        }
    }
    _stepping = false;
    Compact();
}

void TweenService::Compact() {
    std::erase_if(_tweens, [](const std::unique_ptr<Running>& t) { return t->done; });
}

// An empty handle matches nothing, because ids are handed out from 1.
bool TweenService::Kill(TweenHandle handle, bool complete) {
    Running* found = nullptr;
    for (const auto& tween : _tweens)
        if (tween->id == handle.id && !tween->done) found = tween.get();
    if (!found) return false;
    // Found first: completing may start tweens, which grows the list (the entries themselves stay put).
    Finish(*found, complete);
    // Outside the frame step the entry is erased right away, so `found` must not be used after
    // this.
    if (!_stepping) Compact();
    return true;
}

int TweenService::KillTweensOf(const ObjectBase& target, bool complete) {
    const HandleId id = target.Handle();
    // The ids are collected first, since each Kill may change the list. Tweens that a completion
    // callback starts for the same target are not in this snapshot and survive; one that an
    // earlier callback has already ended is not counted.
    std::vector<std::uint64_t> ids;
    for (const auto& tween : _tweens)
        if (!tween->done && tween->hasTarget && tween->target.Id() == id) ids.push_back(tween->id);
    int killed = 0;
    for (std::uint64_t tweenId : ids)
        if (Kill(TweenHandle{tweenId}, complete)) ++killed;
    return killed;
}

// Entries that are done but not yet erased count as ended, so the answer is right inside callbacks
// too.
bool TweenService::IsActive(TweenHandle handle) const {
    return std::any_of(_tweens.begin(), _tweens.end(),
                       [&](const auto& t) { return t->id == handle.id && !t->done; });
}

int TweenService::ActiveCount() const {
    return static_cast<int>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return !t->done; }));
}

// ---- facade --------------------------------------------------------------------------------

namespace {

// A null target fails both casts and falls through to the current runtime, as does an object that
// is neither a component nor a scene object.
Runtime* RuntimeOf(const ObjectBase* target) {
    if (const auto* component = dynamic_cast<const Component*>(target)) return &component->GetRuntime();
    if (const auto* object = dynamic_cast<const SceneObject*>(target)) return &object->GetRuntime();
    return Runtime::Current();
}

TweenService* ServiceFor(const ObjectBase* target) {
    Runtime* runtime = RuntimeOf(target);
    if (!runtime) {
        Log::Error("Tween: no runtime to run the tween on");
        return nullptr;
    }
    return &TweenService::Of(*runtime);
}

// The start position is read now, not at the first step. Just the flagged axes are written, so an
// x tween and a y tween can run on the same rect without undoing each other.
TweenHandle MoveAnchoredAxes(RectTransform& rect, Vec2 target, bool moveX, bool moveY, float duration,
                             Ease ease, std::function<void()> onComplete, bool unscaled) {
    TweenService* service = ServiceFor(&rect);
    if (!service) return {};
    const Vec2 from = rect.anchoredPosition;
    // The callback holds a reference it can test rather than a bare pointer, so it does nothing
    // once the rect is gone.
    Ref<RectTransform> ref = &rect;
    TweenSettings settings;
    settings.duration = duration;
    settings.ease = ease;
    settings.unscaled = unscaled;
    settings.target = &rect;
    settings.onComplete = std::move(onComplete);
    settings.apply = [ref, from, target, moveX, moveY](float t) {
        RectTransform* r = ref.Get();
        if (!r) return;
        if (moveX) r->anchoredPosition.x = LerpUnclamped(from.x, target.x, t);
        if (moveY) r->anchoredPosition.y = LerpUnclamped(from.y, target.y, t);
    };
    return service->Start(std::move(settings));
}

}  // namespace

TweenHandle Tween::MoveAnchored(RectTransform& rect, Vec2 target, float duration, Ease ease,
                                std::function<void()> onComplete, bool unscaled) {
    return MoveAnchoredAxes(rect, target, true, true, duration, ease, std::move(onComplete), unscaled);
}

TweenHandle Tween::MoveAnchoredX(RectTransform& rect, float x, float duration, Ease ease,
                                 std::function<void()> onComplete, bool unscaled) {
    // The 0 is a filler: with moveY off, the target's y is never applied.
    return MoveAnchoredAxes(rect, {x, 0.0f}, true, false, duration, ease, std::move(onComplete), unscaled);
}

TweenHandle Tween::MoveAnchoredY(RectTransform& rect, float y, float duration, Ease ease,
                                 std::function<void()> onComplete, bool unscaled) {
    return MoveAnchoredAxes(rect, {0.0f, y}, false, true, duration, ease, std::move(onComplete), unscaled);
}

TweenHandle Tween::Fade(CanvasGroup& group, float alpha, float duration, Ease ease,
                        std::function<void()> onComplete, bool unscaled) {
    Ref<CanvasGroup> ref = &group;
    return Float(
        &group, group.alpha, alpha, duration,
        [ref](float value) {
            if (CanvasGroup* g = ref.Get()) g->alpha = value;
        },
        ease, std::move(onComplete), unscaled);
}

TweenHandle Tween::Float(const ObjectBase* target, float from, float to, float duration,
                         std::function<void(float)> apply, Ease ease, std::function<void()> onComplete,
                         bool unscaled) {
    TweenService* service = ServiceFor(target);
    if (!service) return {};
    TweenSettings settings;
    settings.duration = duration;
    settings.ease = ease;
    settings.unscaled = unscaled;
    settings.target = target;
    settings.onComplete = std::move(onComplete);
    // Without `apply` the tween is a plain timer that still runs onComplete at its end.
    if (apply)
        settings.apply = [apply = std::move(apply), from, to](float t) { apply(LerpUnclamped(from, to, t)); };
    return service->Start(std::move(settings));
}

// A tween with nothing to apply: the call is its onComplete. Even with 0 seconds it runs at the
// end of the next frame, not inside this function.
TweenHandle Tween::DelayedCall(float seconds, std::function<void()> call, bool unscaled,
                               const ObjectBase* target) {
    TweenService* service = ServiceFor(target);
    if (!service) return {};
    TweenSettings settings;
    settings.duration = seconds;
    settings.unscaled = unscaled;
    settings.target = target;
    settings.onComplete = std::move(call);
    return service->Start(std::move(settings));
}

// A handle holds just an id, so the current runtime is searched. The service is looked up but not
// created, as without one there is nothing to kill.
bool Tween::Kill(TweenHandle handle, bool complete) {
    Runtime* runtime = Runtime::Current();
    auto* service = runtime ? runtime->GetService<TweenService>() : nullptr;
    return service && service->Kill(handle, complete);
}

int Tween::KillTweensOf(const ObjectBase& target, bool complete) {
    // Resolved in the same way as when the tween was made, so the search reaches the service that
    // holds this target's tweens.
    Runtime* runtime = RuntimeOf(&target);
    auto* service = runtime ? runtime->GetService<TweenService>() : nullptr;
    return service ? service->KillTweensOf(target, complete) : 0;
}

bool Tween::IsActive(TweenHandle handle) {
    Runtime* runtime = Runtime::Current();
    auto* service = runtime ? runtime->GetService<TweenService>() : nullptr;
    return service && service->IsActive(handle);
}

}  // namespace kep
