#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/core/EventManager.hpp"

namespace {

using kep::EventManager;

// Time per handler call, as a counter beside the time per raise.
void ReportPerHandler(benchmark::State& state) {
    if (state.range(0) == 0) return;
    state.counters["per_handler"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct Sink {
    std::int64_t total = 0;
    void ByName(std::string_view name) { total += static_cast<std::int64_t>(name.size()); }
    void ByNameAndInt(std::string_view name, std::int32_t value) {
        total += static_cast<std::int64_t>(name.size()) + value;
    }
};

void BM_RaiseByName(benchmark::State& state) {
    std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
    for (Sink& s : sinks) EventManager::EventTriggerByName.Subscribe({&s, &Sink::ByName});
    for (auto _ : state) {
        EventManager::OnEventTriggerByName("OnFlashLightUpdated");
        benchmark::ClobberMemory();
    }
    for (Sink& s : sinks) EventManager::EventTriggerByName.Unsubscribe({&s, &Sink::ByName});
    ReportPerHandler(state);
}
BENCHMARK(BM_RaiseByName)->Arg(0)->Arg(1)->Arg(8)->Arg(64);

void BM_RaiseByNameAndInt(benchmark::State& state) {
    std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
    for (Sink& s : sinks) EventManager::EventTriggerByNameAndInt.Subscribe({&s, &Sink::ByNameAndInt});
    std::int32_t value = 0;
    for (auto _ : state) {
        EventManager::OnEventTriggerByNameAndInt("PhotoCaptured", ++value);
        benchmark::ClobberMemory();
    }
    for (Sink& s : sinks) EventManager::EventTriggerByNameAndInt.Unsubscribe({&s, &Sink::ByNameAndInt});
    ReportPerHandler(state);
}
BENCHMARK(BM_RaiseByNameAndInt)->Arg(1)->Arg(8)->Arg(64);

// One component enabling and disabling while `range` others stay subscribed: each change copies
// the list, so the cost grows with the channel's size.
void BM_SubscribeUnsubscribe(benchmark::State& state) {
    std::vector<Sink> others(static_cast<std::size_t>(state.range(0)));
    for (Sink& s : others) EventManager::EventTriggerByName.Subscribe({&s, &Sink::ByName});
    Sink mine;
    for (auto _ : state) {
        EventManager::EventTriggerByName.Subscribe({&mine, &Sink::ByName});
        EventManager::EventTriggerByName.Unsubscribe({&mine, &Sink::ByName});
    }
    for (Sink& s : others) EventManager::EventTriggerByName.Unsubscribe({&s, &Sink::ByName});
}
BENCHMARK(BM_SubscribeUnsubscribe)->Arg(0)->Arg(8)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
