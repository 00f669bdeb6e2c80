#pragma once

// The line by which a benchmark tells the summary of `make bench` (see
// scripts/run-benchmarks) one measured ratio and its goal:
//
//   RATIO <name> <measured> <goal>
//
// The goal is the largest ratio that holds. A benchmark may print a name
// more than once (Google Benchmark runs a function again to settle its
// iteration count); the summary keeps the last.

#include <QString>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace plenwick::bench {

inline void reportRatio(const QString& name, double measured, double goal)
{
    std::printf("RATIO %s %.4g %.4g\n", qPrintable(QString(name).replace(QLatin1Char(' '), QLatin1Char('_'))),
                measured, goal);
    std::fflush(stdout);
}

// The same for a counter the benchmark set (by default the "ratio" of
// timeSideBySide); nothing when the run failed or set no such counter.
inline void reportRatioCounter(benchmark::State& state, const QString& name, double goal,
                               const char* counter = "ratio")
{
    if (state.error_occurred())
        return;
    const auto found = state.counters.find(counter);
    if (found != state.counters.end())
        reportRatio(name, found->second.value, goal);
}

} // namespace plenwick::bench
