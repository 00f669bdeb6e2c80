#pragma once

// Timing of one of our jobs next to a peer doing the same job, in one run.

#include "bench/support/Ratio.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>

namespace plenwick::bench {

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times our job and the peer's once each per iteration, taking turns at
// going first; reports our time as the iteration's and, at the end, the
// peer's mean time under `peerCounter` and the ratio of ours to theirs.
// Our job returns an error message, empty when it went well.
template <class Ours, class Theirs>
void timeSideBySide(benchmark::State& state, Ours&& ours, Theirs&& theirs,
                    const char* peerCounter = "libplist_ms")
{
    double oursTotal = 0;
    double theirsTotal = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double mine = 0;
        double peer = 0;
        QString error;
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = std::chrono::steady_clock::now();
            if ((turn == 0) == oursFirst) {
                error = ours();
                mine = secondsSince(start);
            } else {
                theirs();
                peer = secondsSince(start);
            }
        }
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        oursFirst = !oursFirst;
        oursTotal += mine;
        theirsTotal += peer;
        state.SetIterationTime(mine);
    }
    state.counters[peerCounter] =
        benchmark::Counter(1000.0 * theirsTotal / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(oursTotal / theirsTotal);
}

} // namespace plenwick::bench
