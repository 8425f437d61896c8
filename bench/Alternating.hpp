#pragma once
// Two measured sides run in every iteration, in alternating order, so neither always runs on a
// cache or predictor the other has just warmed, and a load change on the machine moves both alike.
#include <benchmark/benchmark.h>

namespace kep::bench {

template <class A, class B>
void RunAlternating(benchmark::State& state, A&& a, B&& b) {
    bool aFirst = true;
    for (auto _ : state) {
        if (aFirst) {
            a();
            b();
        } else {
            b();
            a();
        }
        aFirst = !aFirst;
    }
}

}  // namespace kep::bench
