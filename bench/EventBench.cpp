// The event bus's raise against the plainest alternative: a loop over a std::vector of
// std::function, with the same payload and the same handler, at 1, 10 and 100 handlers. Each
// std::function holds what a bus handler holds, an object and a member function of it
// (std::bind_front), so both sides make the same calls and the difference is the bus's own.
//
// BM_RaiseVsFunctionLoop alternates the two in blocks of some four thousand handler calls in every
// iteration, so a load change on the (shared, noisy) machine moves both sides alike. It reports
// ns per raise for each and `ratio` = bus / loop. A ratio of 1.0 means the bus costs what the
// loop costs; above 1 is the bus's own overhead (reading the list safely against concurrent
// subscription changes). The goal: ratio <= 1.5 at 1 handler (the fixed cost of a raise), <= 1.0
// at 10 and 100 (the cost per handler), and no allocation in a raise (the tests check that).
// Run with --benchmark_repetitions=N and read the medians.
//
// BM_RaiseByName and BM_SubscribeUnsubscribe give the absolute figures beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "Alternating.hpp"
#include "game/core/EventManager.hpp"

namespace {

using kep::EventManager;
using Clock = std::chrono::steady_clock;

struct Sink {
    std::int64_t total = 0;
    void ByName(std::string_view name) { total += static_cast<std::int64_t>(name.size()); }
};

constexpr std::string_view kName = "OnFlashLightUpdated";

using FunctionList = std::vector<std::function<void(std::string_view)>>;

// The baseline raise, out of line as the bus's raise is, so both sides pay one call to get there.
[[gnu::noinline]] void RaiseThroughFunctions(const FunctionList& handlers, std::string_view name) {
    for (const auto& handler : handlers) handler(name);
}

void BM_RaiseVsFunctionLoop(benchmark::State& state) {
    const auto handlers = static_cast<std::size_t>(state.range(0));
    std::vector<Sink> sinks(handlers);
    // The functions first, so their heap blocks lie together as they would in a list built once,
    // not scattered among the lists each subscription copies and frees.
    FunctionList loop;
    loop.reserve(handlers);
    for (Sink& s : sinks) loop.emplace_back(std::bind_front(&Sink::ByName, &s));
    for (Sink& s : sinks) EventManager::EventTriggerByName.Subscribe({&s, &Sink::ByName});
    // A block long enough to dwarf the clock reads, short enough to alternate often.
    const int block = static_cast<int>(4096 / handlers) + 16;
    Clock::duration busTime{}, loopTime{};
    const auto timeBus = [&] {
        const auto t0 = Clock::now();
        for (int i = 0; i < block; ++i) {
            EventManager::OnEventTriggerByName(kName);
            benchmark::ClobberMemory();
        }
        busTime += Clock::now() - t0;
    };
    const auto timeLoop = [&] {
        const auto t0 = Clock::now();
        for (int i = 0; i < block; ++i) {
            RaiseThroughFunctions(loop, kName);
            benchmark::ClobberMemory();
        }
        loopTime += Clock::now() - t0;
    };
    kep::bench::RunAlternating(state, timeBus, timeLoop);
    const std::int64_t raises = state.iterations() * block;
    for (Sink& s : sinks) EventManager::EventTriggerByName.Unsubscribe({&s, &Sink::ByName});
    const double busNs = std::chrono::duration<double, std::nano>(busTime).count() / static_cast<double>(raises);
    const double loopNs = std::chrono::duration<double, std::nano>(loopTime).count() / static_cast<double>(raises);
    state.counters["bus_ns"] = busNs;
    state.counters["loop_ns"] = loopNs;
    state.counters["ratio"] = busNs / loopNs;
}
BENCHMARK(BM_RaiseVsFunctionLoop)->Arg(1)->Arg(10)->Arg(100);

void BM_RaiseByName(benchmark::State& state) {
    std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
    for (Sink& s : sinks) EventManager::EventTriggerByName.Subscribe({&s, &Sink::ByName});
    for (auto _ : state) {
        EventManager::OnEventTriggerByName(kName);
        benchmark::ClobberMemory();
    }
    for (Sink& s : sinks) EventManager::EventTriggerByName.Unsubscribe({&s, &Sink::ByName});
}
BENCHMARK(BM_RaiseByName)->Arg(0)->Arg(1)->Arg(10)->Arg(100);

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
