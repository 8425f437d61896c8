/*
 * Checks the easing curves as plain functions, then drives tweens and delayed calls through a live
 * runtime. Time moves only when a test calls Frame, so each expected position or callback count
 * follows from the number of frames and their length. Tweens are started first, stepped by frames,
 * then checked on the target's fields, on counters raised by their callbacks and on the service's
 * active count. The runtime's time scale is changed between steps to tell scaled time from real
 * time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Tween.hpp"

namespace kep {
namespace {

using uitest::UiFixture;

struct EaseCase {
    Ease ease;
    // Progress as a fraction of the duration, 0 at the start and 1 at the end.
    float t;
    float expected;
};

TEST(EaseTest, StandardCurves) {
    // Values worked out from the usual formulas: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125 and its
    // mirror at 0.75 is 1 - 0.125 = 0.875; InExpo at 0.5 is 2^(5 - 10) = 0.03125.
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710677f},
        {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InOutExpo, 0.75f, 0.984375f},
    };
    for (const EaseCase& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-6f) << static_cast<int>(c.ease) << " at " << c.t;

    // Walks the enum by number, so it relies on the values running without gaps from 0 to
    // InOutExpo; a curve added after that one is not covered until the bound moves.
    for (int e = 0; e <= static_cast<int>(Ease::InOutExpo); ++e) {
        const auto ease = static_cast<Ease>(e);
        // Exact equality matters for the exponential curves: the bare formula gives 2^-10 at 0,
        // not 0, so the ends need their own handling.
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f) << e;
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f) << e;
        EXPECT_EQ(EaseValue(ease, -2.0f), 0.0f) << e << " clamps";
        EXPECT_EQ(EaseValue(ease, 3.0f), 1.0f) << e << " clamps";
        // Starting from 0 also rejects a curve that dips below its start; equal neighbours are
        // allowed.
        float previous = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            const float v = EaseValue(ease, static_cast<float>(i) / 100.0f);
            EXPECT_GE(v, previous) << e << " rises";
            previous = v;
        }
    }
}

class TweenTest : public UiFixture {
  protected:
    TweenTest() : rect(*Box("Popup", 0, 0, 300, 80).GetComponent<RectTransform>()) {}
    RectTransform& rect;
};

TEST_F(TweenTest, MoveFollowsTheEaseAndCompletesOnceOnTime) {
    rect.anchoredPosition = {-500, 7};
    int completions = 0;
    // The first frame is 0.1 of 0.5 s, so the ease is sampled at 0.2.
    Tween::MoveAnchoredX(rect, 0, 0.5f, Ease::OutExpo, [&] { ++completions; });
    Frame(0.1f);
    EXPECT_NEAR(rect.anchoredPosition.x, -500.0f + 500.0f * EaseValue(Ease::OutExpo, 0.2f), 1e-3f);
    EXPECT_EQ(rect.anchoredPosition.y, 7.0f) << "only x moves";
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_EQ(completions, 0) << "0.4 s in";
    EXPECT_LT(rect.anchoredPosition.x, 0.0f);
    Frame(0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(rect.anchoredPosition.x, 0.0f) << "lands exactly";
    // One frame past the end shows that the callback is not repeated and that the finished tween
    // has left the service.
    Frame(0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(TweenService::Of(rt).ActiveCount(), 0);
}

TEST_F(TweenTest, TimeScaleZeroStopsScaledTweensButNotUnscaledOnes) {
    SceneObject& other = Box("Other", 0, 0, 10, 10);
    auto& unscaledRect = *other.GetComponent<RectTransform>();
    auto& group = canvasObject.AddComponent<CanvasGroup>();
    group.alpha = 0;
    int scaledDone = 0, unscaledDone = 0, fadeDone = 0;
    Tween::MoveAnchored(rect, {100, 100}, 0.5f, Ease::Linear, [&] { ++scaledDone; });
    Tween::MoveAnchored(
        unscaledRect, {100, 100}, 0.5f, Ease::Linear, [&] { ++unscaledDone; }, true);
    Tween::Fade(group, 1.0f, 0.5f, Ease::Linear, [&] { ++fadeDone; });  // fades run unscaled
    // Set after the tweens have started, so the scale has to be read on each frame and not
    // captured at the start.
    rt.GetTime().timeScale = 0.0f;
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_EQ(rect.anchoredPosition, (Vec2{0, 0}));
    EXPECT_EQ(scaledDone, 0);
    EXPECT_EQ(unscaledRect.anchoredPosition, (Vec2{100, 100}));
    EXPECT_EQ(unscaledDone, 1);
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_EQ(fadeDone, 1);

    // Each 0.1 s frame now counts as 0.05 s, so the tenth reaches 0.5. The paused second must have
    // added no progress, or the tween would end sooner.
    rt.GetTime().timeScale = 0.5f;
    for (int i = 0; i < 9; ++i) Frame(0.1f);
    EXPECT_EQ(scaledDone, 0) << "0.45 scaled seconds";
    Frame(0.1f);
    EXPECT_EQ(scaledDone, 1);
    EXPECT_EQ(rect.anchoredPosition, (Vec2{100, 100}));
}

TEST_F(TweenTest, DelayedCallsFireInTheFirstFrameAtOrPastTheirTime) {
    std::vector<std::string> fired;
    Tween::DelayedCall(1.0f, [&] { fired.push_back("scaled"); });
    Tween::DelayedCall(
        1.0f, [&] { fired.push_back("unscaled"); }, true);
    Tween::DelayedCall(0.0f, [&] { fired.push_back("now"); });
    // Real time reaches 1.0 on the fourth frame and scaled time on the eighth. Steps of 0.25 and
    // 0.125 are exact in binary, so rounding cannot shift either call by a frame.
    rt.GetTime().timeScale = 0.5f;
    Frame(0.25f);
    EXPECT_EQ(fired, std::vector<std::string>{"now"}) << "a zero delay waits for the next frame";
    for (int i = 0; i < 2; ++i) Frame(0.25f);
    EXPECT_EQ(fired.size(), 1u);
    Frame(0.25f);
    EXPECT_EQ(fired, (std::vector<std::string>{"now", "unscaled"}));
    for (int i = 0; i < 3; ++i) Frame(0.25f);
    EXPECT_EQ(fired.size(), 2u);
    Frame(0.25f);
    EXPECT_EQ(fired, (std::vector<std::string>{"now", "unscaled", "scaled"}));
}

TEST_F(TweenTest, TweensOfADestroyedTargetStopSilentlyAndCanBeCancelledByTarget) {
    int completions = 0;
    Tween::MoveAnchored(rect, {100, 0}, 1.0f, Ease::Linear, [&] { ++completions; });
    // Passing the rect as target ties the call to it, so destroying the object at 0.2 s drops the
    // call due at 0.5 s.
    Tween::DelayedCall(
        0.5f, [&] { ++completions; }, false, &rect);
    Frame(0.2f);
    rt.Destroy(rect.GetObject());
    for (int i = 0; i < 10; ++i) Frame(0.2f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(TweenService::Of(rt).ActiveCount(), 0);

    auto& other = *Box("Other", 0, 0, 10, 10).GetComponent<RectTransform>();
    const TweenHandle a = Tween::MoveAnchored(other, {100, 0}, 1.0f, Ease::Linear, [&] { ++completions; });
    // A second tween on the same target does not replace the first: both are running when they are
    // killed.
    Tween::MoveAnchored(other, {0, 50}, 1.0f, Ease::Linear, [&] { ++completions; });
    Frame(0.2f);
    EXPECT_TRUE(Tween::IsActive(a));
    EXPECT_EQ(Tween::KillTweensOf(other), 2);
    EXPECT_FALSE(Tween::IsActive(a));
    EXPECT_EQ(completions, 0) << "cancelled, not completed";
    const Vec2 stoppedAt = other.anchoredPosition;
    Frame(0.2f);
    EXPECT_EQ(other.anchoredPosition, stoppedAt);

    Tween::MoveAnchored(other, {300, 0}, 1.0f, Ease::Linear, [&] { ++completions; });
    // With true, the end value is set and the callback runs before the call returns; no frame
    // passes in between.
    EXPECT_EQ(Tween::KillTweensOf(other, true), 1);
    EXPECT_EQ(other.anchoredPosition.x, 300.0f) << "completed on the spot";
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Tween::Kill(a));
}

// A pop-up that slides in, stays a second of real time and slides out again, chained by callbacks.
TEST_F(TweenTest, CallbacksChainTweensThatStartWhenCalled) {
    rect.anchoredPosition = {-500, 0};
    bool shown = true;
    // The expected timeline is 0.5 s in, 1.0 s of waiting and 0.5 s out, each step started by the
    // callback of the one before. All three pass true to run on real time, since the time scale is
    // zero below.
    Tween::MoveAnchoredX(
        rect, 0, 0.5f, Ease::OutExpo,
        [&] {
            Tween::DelayedCall(
                1.0f,
                [&] {
                    Tween::MoveAnchoredX(
                        rect, -500, 0.5f, Ease::InExpo, [&] { shown = false; }, true);
                },
                true, &rect);
        },
        true);
    rt.GetTime().timeScale = 0.0f;
    double hiddenAt = -1;
    // Thirty frames cap the wait at 3 s, so a broken chain fails the check below instead of
    // looping forever.
    for (int i = 0; i < 30 && hiddenAt < 0; ++i) {
        Frame(0.1f);
        if (!shown) hiddenAt = rt.GetTime().unscaledTime;
        if (i == 9) {
            EXPECT_EQ(rect.anchoredPosition.x, 0.0f) << "still in at 1.0 s";
        }
    }
    // The tolerance is far below one 0.1 s frame, so a link that started even a frame late would
    // fail.
    EXPECT_NEAR(hiddenAt, 2.0, 1e-4);
    EXPECT_EQ(rect.anchoredPosition.x, -500.0f);
}

}  // namespace
}  // namespace kep
