#pragma once
// A benchmark's standard output is its figures, and printing is not what it measures: while one of
// these lives the log's console is off and every entry is only counted. At the end one line goes to
// standard error with the counts and the first warning or error, so a broken setup still shows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/Log.hpp"

namespace kep::bench {

class QuietLog final : public LogSink {
  public:
    QuietLog() {
        Log::SetConsoleEnabled(false);
        Log::AddSink(this);
    }
    ~QuietLog() override {
        Log::RemoveSink(this);
        Log::SetConsoleEnabled(true);
        std::fprintf(stderr, "log (silenced): %ld info, %ld warnings, %ld errors%s%s\n", _counts[0], _counts[1],
                     _counts[2], _first.empty() ? "" : "; first: ", _first.c_str());
    }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

    // Called under the log's lock.
    void Write(LogLevel level, std::string_view text) override {
        ++_counts[static_cast<int>(level)];
        if (level != LogLevel::Info && _first.empty()) _first = std::string(text);
    }

  private:
    long _counts[3] = {0, 0, 0};
    std::string _first;
};

// A benchmark program's main: the benchmarks the command line asks for, with the log silenced.
inline int RunQuietly(int argc, char** argv) {
    const QuietLog quiet;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace kep::bench
