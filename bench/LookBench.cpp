// What the game's look costs a frame on the software target: a shipped level drawn at 1280x720 and
// at 640x360 with shaded tiles, silhouettes and icons, against the same frame in the plain look
// (flat tiles, discs and lettered squares), the two taking turns going first in every iteration.
// Tiles come from pictures drawn once per look and colour and copied unblended, which is why the
// look can cost less than the plain frame's blended fills.
//
//   look_ms   one frame drawn with the look
//   plain_ms  the same frame drawn plain
//   ratio     look_ms / plain_ms
// The goal: a ratio of at most 1.15 (the look must not make a frame meaningfully slower). Run with
// --benchmark_repetitions=N and read the medians; KEP_BENCH_SCENE picks another level (default
// SecurityWing, the largest on the route).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "Alternating.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "game/GameTypes.hpp"
#include "render/FrameRenderer.hpp"
#include "render/SdlPainter.hpp"
#include "render/SoftwareTarget.hpp"
#include "render/SpriteRenderer.hpp"
#include "render/TilemapRenderer.hpp"

namespace {

using namespace kep;
using Clock = std::chrono::steady_clock;

// Switches every renderer of the scene between the look and the plain one.
class LookSwitch {
  public:
    explicit LookSwitch(Runtime& rt) {
        for (TilemapRenderer* t : rt.FindObjectsOfType<TilemapRenderer>()) _tiles.push_back(t);
        for (SpriteRenderer* s : rt.FindObjectsOfType<SpriteRenderer>())
            if (!s->icon.empty()) _icons.push_back({s, s->icon});
    }
    void Set(bool look) {
        for (TilemapRenderer* t : _tiles) t->textured = look;
        for (auto& [sprite, icon] : _icons) sprite->icon = look ? icon : std::string();
    }
    [[nodiscard]] std::size_t Icons() const { return _icons.size(); }

  private:
    std::vector<TilemapRenderer*> _tiles;
    std::vector<std::pair<SpriteRenderer*, std::string>> _icons;
};

void BM_FrameWithTheLook(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    EnsureTypesRegistered();
    const char* scene = std::getenv("KEP_BENCH_SCENE");
    Runtime rt;
    if (RegisterContentScenes(rt.Scenes(), KEP_CONTENT_DIR) == 0 ||
        !rt.Scenes().LoadSceneNow(scene ? scene : "SecurityWing")) {
        state.SkipWithError("the level does not load");
        return;
    }
    for (int i = 0; i < 3; ++i) rt.Tick(1.0f / 60.0f);
    SoftwareTarget target(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!target.Ok()) {
        state.SkipWithError("no software target");
        return;
    }
    SdlPainter painter(target.Renderer());
    FrameRenderer frame(painter);
    LookSwitch looks(rt);
    Clock::duration lookTime{}, plainTime{};
    auto draw = [&](bool look, Clock::duration& total) {
        looks.Set(look);
        const auto t0 = Clock::now();
        frame.Render(rt);
        (void)target.At(0, 0);  // flushes the renderer's queue, so the fill is timed too
        total += Clock::now() - t0;
    };
    kep::bench::RunAlternating(
        state, [&] { draw(true, lookTime); }, [&] { draw(false, plainTime); });
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const auto n = static_cast<double>(state.iterations());
    state.counters["look_ms"] = ms(lookTime) / n;
    state.counters["plain_ms"] = ms(plainTime) / n;
    state.counters["ratio"] = ms(lookTime) / ms(plainTime);
    state.counters["icons"] = static_cast<double>(looks.Icons());
    looks.Set(true);
    rt.Quit();
}
BENCHMARK(BM_FrameWithTheLook)
    ->Args({1280, 720})
    ->Args({640, 360})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
