#pragma once
// Eased changes over time and delayed calls, for UI motion (panels sliding in, fades).
//
// A tween runs on the scaled game clock (stopped by timeScale 0) or on the unscaled one. It starts
// when it is made, takes its first step in the next frame, and is stepped once a frame at the end of
// the frame (after LateUpdate): progress = (now - start) / duration on its clock, eased, applied.
// It finishes in the first frame whose clock reads at least start + duration, like a routine's wait:
// the end value is applied exactly, then onComplete runs, once. A duration of 0 (or less, or NaN)
// finishes in the next frame.
//
// A tween may have a target: it stops silently, without onComplete, once the target is destroyed, and
// KillTweensOf(target) cancels it. Tweens made by a callback start then and step from the next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Object.hpp"
#include "engine/RuntimeService.hpp"
#include "engine/Vec.hpp"

namespace kep {

class Runtime;
class RectTransform;
class CanvasGroup;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo
};

// The eased value of t, clamped to 0..1 first; every ease maps 0 to 0 and 1 to 1.
[[nodiscard]] float EaseValue(Ease ease, float t);

struct TweenHandle {
    std::uint64_t id = 0;
    [[nodiscard]] explicit operator bool() const { return id != 0; }
    friend bool operator==(TweenHandle, TweenHandle) = default;
};

struct TweenSettings {
    float duration = 0.0f;
    Ease ease = Ease::Linear;
    bool unscaled = false;
    // Given the eased progress, 0..1 (the easing may leave that range in between for eases that
    // overshoot; none of ours do).
    std::function<void(float)> apply;
    std::function<void()> onComplete;
    const ObjectBase* target = nullptr;
};

class TweenService final : public RuntimeService {
  public:
    explicit TweenService(Runtime& runtime) : _runtime(runtime) {}
    TweenService(const TweenService&) = delete;
    TweenService& operator=(const TweenService&) = delete;

    static TweenService& Of(Runtime& runtime);

    TweenHandle Start(TweenSettings settings);
    // Ends a tween now. With `complete`, it jumps to its end value and runs onComplete (unless its
    // target is gone); without, it just stops. False when it had already ended.
    bool Kill(TweenHandle handle, bool complete = false);
    // Kills every tween of the target; returns how many.
    int KillTweensOf(const ObjectBase& target, bool complete = false);
    [[nodiscard]] bool IsActive(TweenHandle handle) const;
    [[nodiscard]] int ActiveCount() const;

    void OnFrameEnd(Runtime& runtime) override;

  private:
    struct Running {
        std::uint64_t id = 0;
        TweenSettings settings;
        Ref<ObjectBase> target;
        bool hasTarget = false;
        double start = 0.0;
        std::int64_t startFrame = 0;
        bool done = false;
    };
    [[nodiscard]] double Now(bool unscaled) const;
    void Finish(Running& tween, bool complete);
    void Compact();

    Runtime& _runtime;
    std::vector<std::unique_ptr<Running>> _tweens;
    std::uint64_t _nextId = 1;
    bool _stepping = false;
};

// The usual tweens, on the runtime of their target (Runtime::Current() when there is none).
// onComplete may be empty. Each returns an empty handle, with an error in the log, when there is no
// runtime.
class Tween {
  public:
    // From the current anchored position to `target`.
    static TweenHandle MoveAnchored(RectTransform& rect, Vec2 target, float duration,
                                    Ease ease = Ease::OutQuad, std::function<void()> onComplete = {},
                                    bool unscaled = false);
    // The x alone (y is left to whatever else moves it).
    static TweenHandle MoveAnchoredX(RectTransform& rect, float x, float duration, Ease ease = Ease::OutQuad,
                                     std::function<void()> onComplete = {}, bool unscaled = false);
    static TweenHandle MoveAnchoredY(RectTransform& rect, float y, float duration, Ease ease = Ease::OutQuad,
                                     std::function<void()> onComplete = {}, bool unscaled = false);
    // A group's alpha from its current value. UI fades usually run unscaled, hence the default.
    static TweenHandle Fade(CanvasGroup& group, float alpha, float duration, Ease ease = Ease::Linear,
                            std::function<void()> onComplete = {}, bool unscaled = true);
    // from -> to, handed to `apply` every step; target optional.
    static TweenHandle Float(const ObjectBase* target, float from, float to, float duration,
                             std::function<void(float)> apply, Ease ease = Ease::Linear,
                             std::function<void()> onComplete = {}, bool unscaled = false);
    // `call` once `seconds` have passed; with a target, not at all if the target is destroyed first.
    static TweenHandle DelayedCall(float seconds, std::function<void()> call, bool unscaled = false,
                                   const ObjectBase* target = nullptr);

    // On Runtime::Current().
    static bool Kill(TweenHandle handle, bool complete = false);
    static int KillTweensOf(const ObjectBase& target, bool complete = false);
    [[nodiscard]] static bool IsActive(TweenHandle handle);
};

}  // namespace kep
