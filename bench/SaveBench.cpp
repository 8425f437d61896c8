// What a save point costs the frame, on the shipped Level1 with every saver it holds.
//
// BM_SavePointOnLevel1 runs, in every iteration, one save point as the game makes it (the savers
// encode their records on the main thread and hand them to the background writer, which writes,
// flushes and commits) and one the old way, with every write and the commit done in the frame,
// alternating which goes first. It reports:
//   main_ms    the main thread's time in KepGameSaveManager::SaveGameToDisk
//   writer_ms  from the hand-over until the writer has committed (the disk's share)
//   inline_ms  the same save point written and committed in the frame
//   ratio      main_ms / inline_ms: how much of the old stall the frame still pays
// The goal: main_ms under 1 ms (a frame at 60 Hz is 16.7 ms); the ratio says how far the disk's
// time went off the frame. The data directory is a fresh folder under KEP_BENCH_DIR (default: the
// current folder), so flushes hit a real disk unless that folder is on a RAM disk.
// Run with --benchmark_repetitions=N and read the medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Alternating.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "framework/GameEvent.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "game/GameTypes.hpp"
#include "game/persistence/KepGameSaveManager.hpp"

namespace {

using namespace kep;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_SavePointOnLevel1(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    EnsureTypesRegistered();
    const char* base = std::getenv("KEP_BENCH_DIR");
    const std::filesystem::path dataDir =
        std::filesystem::path(base ? base : ".") / ("kep-savebench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    {
        RuntimeOptions options;
        options.dataDirectory = dataDir;
        Runtime rt(options);
        if (RegisterContentScenes(rt.Scenes(), KEP_CONTENT_DIR) == 0 || !rt.Scenes().LoadSceneNow("Level1")) {
            state.SkipWithError("Level1 does not load");
            return;
        }
        for (int i = 0; i < 3; ++i) rt.Tick(1.0f / 60.0f);
        KepGameSaveManager* manager = KepGameSaveManager::Instance();
        if (manager == nullptr) {
            state.SkipWithError("Level1 has no save manager");
            return;
        }
        Clock::duration mainTime{}, writerTime{}, inlineTime{};
        const auto handedOver = [&] {
            const auto t0 = Clock::now();
            manager->SaveGameToDisk();
            const auto t1 = Clock::now();
            manager->WaitForSave();
            mainTime += t1 - t0;
            writerTime += Clock::now() - t1;
        };
        const auto inFrame = [&] {
            const auto t0 = Clock::now();
            GameEvent::Trigger("Save");
            GameEvent::Trigger("SaveToDisk");
            inlineTime += Clock::now() - t0;
        };
        kep::bench::RunAlternating(state, handedOver, inFrame);
        const auto n = static_cast<double>(state.iterations());
        state.counters["main_ms"] = Ms(mainTime) / n;
        state.counters["writer_ms"] = Ms(writerTime) / n;
        state.counters["inline_ms"] = Ms(inlineTime) / n;
        state.counters["ratio"] = Ms(mainTime) / Ms(inlineTime);
        if (manager->LastSaveFailed()) state.SkipWithError("a save point failed");
        rt.Quit();
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_SavePointOnLevel1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
