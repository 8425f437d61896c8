#pragma once
// Frame time. `deltaTime` and `time` follow `timeScale`; the unscaled pair does not.
// Times accumulate in double so long fixed-dt runs stay exact enough for frame-precise tests.
#include <cstdint>

namespace kep {

struct Time {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0.0;
    // Fixed steps run while the accumulator holds a step, at most this many a frame, so a long
    // stall cannot make the next frame spend all its time catching up.
    int maxFixedStepsPerFrame = 8;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;

    double fixedAccumulator = 0.0;
};

}  // namespace kep
