// Loading a scene whose one object holds many components: 1k, 10k and 100k AudioSource entries,
// parsed, built, woken and (at the next load) torn down, as a level load does.
//
// `per_component` is the time per component. The figure that matters is its ratio between sizes
// in the same run: per_component at 100k divided by per_component at 1k. A load that is linear in
// the number of components keeps that ratio near 1; the goal is at most 1.5 (flat within 1.5x from
// 1k to 100k). Anything that searches or shifts the components already added for each new one makes
// the ratio grow with the size (it was over 100 at 20k).
#include <benchmark/benchmark.h>

#include "QuietLog.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/ContentLibrary.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TypeRegistry.hpp"

namespace {

using namespace kep;

std::filesystem::path WriteScene(std::int64_t components) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kep_scene_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    const std::filesystem::path file = dir / "scenes" / ("Big" + std::to_string(components) + ".json");
    std::ofstream out(file);
    out << R"({ "objects": [ { "name": "Speakers", "components": [)";
    for (std::int64_t i = 0; i < components; ++i)
        out << (i ? "," : "") << R"({ "type": "AudioSource", "volume": 0.5 })";
    out << "] } ] }\n";
    return file;
}

void BM_LoadComponentsOnOneObject(benchmark::State& state) {
    RegisterEngineTypes(TypeRegistry::Global());
    Log::SetConsoleEnabled(false);
    const std::int64_t count = state.range(0);
    const std::filesystem::path file = WriteScene(count);
    Runtime runtime;
    ContentLibrary& content = ContentLibrary::Use(runtime, file.parent_path().parent_path());
    SceneLoadOptions options;
    options.limits.maxComponentsPerObject = static_cast<std::size_t>(count);
    bool loaded = true;
    runtime.Scenes().RegisterScene("Big", file.generic_string(), [&](Scene& scene) {
        loaded = LoadSceneFile(scene, file, content, options).empty() && loaded;
        return loaded;
    });
    for (auto _ : state) {
        if (!runtime.Scenes().LoadSceneNow("Big")) state.SkipWithError("the scene did not load");
        benchmark::ClobberMemory();
    }
    state.counters["per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations() * count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::filesystem::remove_all(file.parent_path().parent_path());
}
BENCHMARK(BM_LoadComponentsOnOneObject)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kep::bench::RunQuietly(argc, argv); }
